/*
 * Renders canvases and saves or loads images by passing the work to one backend, found in a
 * registry under the Qt library's name. RegisterRasterBackend must have run by the time the first
 * lookup ends, or that first use throws. Canvases and images without a positive size are answered
 * here and never reach the backend.
 */
#include "platform/graphics/raster.h"

#include <mutex>

#include "platform/base/backend_registry.h"
#include "platform/base/errors.h"
#include "platform/graphics/raster_backend.h"

namespace norv::graphics {
namespace {

backends::BackendRegistry<RasterBackendFactory>& Registry() {
  static backends::BackendRegistry<RasterBackendFactory> registry({backends::kQtLibrary});
  return registry;
}

std::mutex& RasterMutex() {
  static std::mutex mutex;
  return mutex;
}

// The backend, made the first time (its library loaded then). The lock is
// not held while the library loads: loading it registers the backend.
RasterBackend& Raster() {
  static std::unique_ptr<RasterBackend> backend;
  {
    std::lock_guard lock(RasterMutex());
    if (backend) return *backend;
  }
  const RasterBackendFactory factory = Registry().Find(backends::kQtLibrary);
  if (!factory) {
    ThrowPlatformError("the " + backends::BackendLibraryFileName(backends::kQtLibrary) +
                       " library registers no raster backend");
  }
  std::lock_guard lock(RasterMutex());
  // Two threads can both have found no backend above. The second check keeps the one made first,
  // so a reference already handed out stays valid.
  if (!backend) backend = factory();
  return *backend;
}

}  // namespace

void RegisterRasterBackend(std::string name, RasterBackendFactory factory) {
  Registry().Register(std::move(name), std::move(factory));
}

Image RenderCanvas(const Canvas& canvas) {
  if (canvas.Width() <= 0 || canvas.Height() <= 0) return Image{};
  return Raster().Render(canvas);
}

bool SavePng(const Image& image, const std::filesystem::path& file) {
  if (image.width <= 0 || image.height <= 0) return false;
  return Raster().SavePng(image, file);
}

std::optional<Image> LoadImageFile(const std::filesystem::path& file) {
  return Raster().LoadImageFile(file);
}

}  // namespace norv::graphics

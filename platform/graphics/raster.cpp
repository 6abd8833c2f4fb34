#include "platform/graphics/raster.h"

#include <mutex>

#include "platform/backends/backend_library.h"
#include "platform/base/errors.h"
#include "platform/graphics/raster_backend.h"

namespace norv::graphics {
namespace {

std::mutex& RasterMutex() {
  static std::mutex mutex;
  return mutex;
}

std::unique_ptr<RasterBackend>& RasterSlot() {
  static std::unique_ptr<RasterBackend> backend;
  return backend;
}

RasterBackend* Registered() {
  std::lock_guard lock(RasterMutex());
  return RasterSlot().get();
}

// The backend, its library loaded the first time. The lock is not held while
// the library loads: loading it registers the backend.
RasterBackend& Raster() {
  if (RasterBackend* backend = Registered()) return *backend;
  backends::LoadBackendLibrary(backends::kQtLibrary);
  if (RasterBackend* backend = Registered()) return *backend;
  ThrowPlatformError("the " + backends::BackendLibraryFileName(backends::kQtLibrary) +
                     " library registers no raster backend");
}

}  // namespace

void RegisterRasterBackend(std::unique_ptr<RasterBackend> backend) {
  std::lock_guard lock(RasterMutex());
  RasterSlot() = std::move(backend);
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

// What the raster backend implements (raster.h calls it). Qt's image
// painting is the one backend; it lives in the qt backend library and
// registers itself when that library is loaded, which raster.h does on first
// use.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/raster.h"

namespace norv::graphics {

// raster.h hands it only canvases and images of a positive size.
class RasterBackend {
 public:
  virtual ~RasterBackend() = default;

  virtual Image Render(const Canvas& canvas) = 0;
  virtual bool SavePng(const Image& image, const std::filesystem::path& file) = 0;
  virtual std::optional<Image> LoadImageFile(const std::filesystem::path& file) = 0;
};

using RasterBackendFactory = std::function<std::unique_ptr<RasterBackend>()>;

// The backend registers under its name ("qt"); the first use makes it, and it
// stays in use for the rest of the process.
void RegisterRasterBackend(std::string name, RasterBackendFactory factory);

}  // namespace norv::graphics

// Turning a canvas into pixels: an image of 32-bit ARGB pixels, saved as PNG.
// The rasteriser is a backend (Qt's image painting, raster_backend.h), loaded
// on first use; the canvas stays the record of what was drawn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/graphics/canvas.h"

namespace norv::graphics {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row by row from the top

  uint32_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // The pixel as a colour value (red in the low byte), alpha dropped.
  ColorRef PixelColor(int x, int y) const {
    const uint32_t p = Pixel(x, y);
    return Rgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
};

// Replays the canvas's operations onto a white surface of its size.
Image RenderCanvas(const Canvas& canvas);

// Writes a PNG file; false when it cannot be written.
bool SavePng(const Image& image, const std::filesystem::path& file);

// Reads an image file (PNG, BMP, …); nothing when it cannot be read.
std::optional<Image> LoadImageFile(const std::filesystem::path& file);

}  // namespace norv::graphics

/*
 * Checks the picture's size, then has stb_image_write encode it, reporting failure through error.
 */
#include "platform/sdl/Png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_UNUSED
#include <stb/stb_image_write.h>

namespace gf {

bool SavePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
             std::string& error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width * height * 4)) {
    error = "no picture to write to " + path;
    return false;
  }
  // The last argument is the row stride in bytes: rows are packed, four bytes a pixel.
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace gf

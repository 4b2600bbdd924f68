#include "platform/backends/sdl/Png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_UNUSED
#include <stb/stb_image_write.h>

#include "platform/storage/AtomicFile.h"

namespace gf {

bool SavePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
             std::string& error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width * height * 4)) {
    error = "no picture to write to " + path;
    return false;
  }
  // Encoded whole first, so that the file is written at once and a failed
  // write leaves nothing half-made behind.
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    error = "cannot encode the picture for " + path;
    return false;
  }
  if (auto failed = AtomicFile::Write(path, png)) {
    error = *failed;
    return false;
  }
  return true;
}

}  // namespace gf

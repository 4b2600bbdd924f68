// Writes RGBA pixels (rows from the top) as a PNG file, whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gf {

bool SavePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
             std::string& error);

}  // namespace gf

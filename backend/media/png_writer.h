#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace torv::backend {

// 8-bit RGB, rows top to bottom, 3 bytes per pixel.
std::string encodePngRgb(int width, int height, const std::vector<std::uint8_t>& rgb);

} // namespace torv::backend

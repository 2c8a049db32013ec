#pragma once
// PNG encoding of RGBA8 pixels (top row first) through stb_image_write.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tp {

class PngCodec {
  public:
    static std::vector<uint8_t> encode(std::span<const uint8_t> rgba, int width, int height);
    // Writes the file; returns an error text, empty on success.
    static std::string write(const std::string& path, std::span<const uint8_t> rgba, int width, int height);
};

} // namespace tp

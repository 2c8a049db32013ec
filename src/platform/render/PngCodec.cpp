/*
 * Encodes RGBA pixels to PNG bytes in memory and then writes them to disk, with an empty byte
 * vector standing for a failed encode.
 */
#include "platform/render/PngCodec.h"

#include <cstdio>
#include <stb/stb_image_write.h>

namespace tp {
namespace {
// stb may deliver the PNG in several pieces, so each call appends.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

std::vector<uint8_t> PngCodec::encode(std::span<const uint8_t> rgba, int width, int height) {
    std::vector<uint8_t> out;
    // Widened to size_t before multiplying, so large sizes do not overflow int; 2 x 2 needs 16
    // bytes.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return out;
    stbi_write_png_to_func(appendBytes, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

std::string PngCodec::write(const std::string& path, std::span<const uint8_t> rgba, int width, int height) {
    std::vector<uint8_t> png = encode(rgba, width, height);
    // Checked before fopen, so a failed encode leaves an existing file untouched.
    if (png.empty())
        return "cannot encode a " + std::to_string(width) + " x " + std::to_string(height) + " PNG";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot write " + path;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    std::fclose(f);
    return ok ? std::string() : "cannot write " + path;
}

} // namespace tp

#pragma once
// An RGBA8 picture on the CPU (rows bottom-up, as GL reads them), uploaded by the renderer on
// first use and again after markChanged(). Created in code or decoded from PNG bytes.
#include "platform/render/GpuResource.h"

#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tp {

class Texture : public GpuResource {
  public:
    Texture(int width, int height, glm::vec4 fill = glm::vec4(1.0f));
    ~Texture() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void setPixel(int x, int y, glm::vec4 rgba);
    glm::vec4 pixel(int x, int y) const;
    bool linearFilter = true;
    bool repeat = false;
    std::string name;

    static std::shared_ptr<Texture> solid(glm::vec4 rgba);
    // Decodes PNG (or any stb_image format); nullptr with error set on bad data.
    static std::shared_ptr<Texture> decode(std::span<const uint8_t> bytes, std::string& error);

  private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

} // namespace tp

// Small CPU-side resource classes: GPU release hook, textures, render targets, materials.
#include "platform/core/Log.h"
#include "platform/render/GpuResource.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <stb/stb_image.h>

namespace tp {
namespace {
// Until a hook is set, release does nothing, so these objects can live and die without a GPU
// backend.
GpuResource::ReleaseHook releaseHook = nullptr;
void* releaseUser = nullptr;
// Starts at 1 because SceneCollector::colourGroup puts 0 in the id bits for materials grouped by
// shader alone.
uint32_t nextMaterialId = 1;

// Clamps first, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.7 gives 255.
uint8_t toByte(float f) {
    return uint8_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

void GpuResource::setReleaseHook(ReleaseHook hook, void* user) {
    releaseHook = hook;
    releaseUser = user;
}

void GpuResource::release(Kind kind, uint32_t context, uint32_t a, uint32_t b, uint32_t c) {
    // A zero context or three zero handles means there is nothing on the GPU to free.
    if (releaseHook && context && (a || b || c)) releaseHook(kind, context, a, b, c, releaseUser);
}

GpuResource::~GpuResource() {
    release(kind_, gpuContext, gpuHandle, gpuExtra, gpuExtra2);
}

RenderTarget::~RenderTarget() {
    GpuResource::release(GpuResource::Kind::Target, context, framebuffer, colorTexture, depthBuffer);
}

// A size below 1 becomes 1, so pixels_ is never empty here and pixel() has a valid range to clamp
// to.
Texture::Texture(int width, int height, glm::vec4 fill)
    : GpuResource(Kind::Texture), width_(std::max(width, 1)), height_(std::max(height, 1)) {
    pixels_.resize(size_t(width_) * size_t(height_) * 4);
    const uint8_t c[4] = {toByte(fill.x), toByte(fill.y), toByte(fill.z), toByte(fill.w)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(c, c + 4, pixels_.begin() + long(i));
}

// Writes outside the image are dropped, whereas pixel() clamps and reads the nearest edge.
void Texture::setPixel(int x, int y, glm::vec4 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = toByte(c.x), p[1] = toByte(c.y), p[2] = toByte(c.z), p[3] = toByte(c.w);
}

glm::vec4 Texture::pixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

std::shared_ptr<Texture> Texture::solid(glm::vec4 rgba) {
    return std::make_shared<Texture>(1, 1, rgba);
}

std::shared_ptr<Texture> Texture::decode(std::span<const uint8_t> bytes, std::string& error) {
    int w = 0, h = 0, n = 0;
    // Row 0 becomes the bottom of the picture. This is a global stb setting and stays on for later
    // loads.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 forces RGBA whatever the source has, which the w * h * 4 copy below depends on;
    // n only receives the source's own channel count.
    uint8_t* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        error = std::string("cannot decode image: ") +
                (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h);
    std::copy(data, data + size_t(w) * size_t(h) * 4, t->pixels().begin());
    stbi_image_free(data);
    return t;
}

Material::Material(std::string name, Shader shader)
    : name_(std::move(name)), shader_(shader), id_(nextMaterialId++) {}

// Delegating gives the copy a fresh id; operator= then copies the rest and leaves id_ alone, so no
// two materials share one.
Material::Material(const Material& other) : Material(other.name_, other.shader_) { *this = other; }

Material& Material::operator=(const Material& other) {
    if (this == &other) return *this;
    name_ = other.name_;
    shader_ = other.shader_;
    transparent = other.transparent;
    colors_ = other.colors_;
    textures_ = other.textures_;
    textured_ = other.textured_;
    // base_ points into this object's own colors_. Replacing the map makes the old pointer stale,
    // and copying other's would tie this material to another's colour, so it is looked up again.
    auto it = colors_.find(std::string_view("_BaseColor"));
    base_ = it == colors_.end() ? nullptr : &it->second;
    return *this;
}

void Material::setColor(std::string_view property, glm::vec4 color) { *colorSlot(property) = color; }

// A colour that was not set reads as white and is not added to the map.
glm::vec4 Material::getColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? glm::vec4(1.0f) : it->second;
}

bool Material::hasColor(std::string_view property) const {
    return colors_.find(property) != colors_.end();
}

// Creates a missing colour as white and returns a pointer for writing in place. base_ is set when
// the _BaseColor entry is created, so later writes through the slot show there too.
glm::vec4* Material::colorSlot(std::string_view property) {
    auto it = colors_.find(property);
    if (it == colors_.end()) {
        it = colors_.emplace(std::string(property), glm::vec4(1.0f)).first;
        if (property == "_BaseColor") base_ = &it->second;
    }
    return &it->second;
}

void Material::setTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    auto it = textures_.find(property);
    if (it == textures_.end())
        textures_.emplace(std::string(property), std::move(texture));
    else
        it->second = std::move(texture);
    // Recounted over the whole map because a null texture keeps its entry: clearing one of two
    // textures must leave the flag true, clearing both must make it false.
    textured_ = false;
    for (const auto& [name, t] : textures_) textured_ = textured_ || t != nullptr;
}

Texture* Material::getTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second.get();
}

} // namespace tp

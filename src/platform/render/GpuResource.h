#pragma once
// CPU-side data the GL backend mirrors on the GPU (meshes, textures). The backend keeps its
// handle here and re-uploads when version() moves on; a resource destroyed while the backend
// lives hands its handle to the release hook so the backend deletes it on its own schedule.
#include <cstdint>

namespace tp {

class GpuResource {
  public:
    enum class Kind : uint8_t { Mesh, Texture, Target };
    using ReleaseHook = void (*)(Kind kind, uint32_t context, uint32_t a, uint32_t b, uint32_t c, void* user);

    GpuResource(const GpuResource&) = delete;
    GpuResource& operator=(const GpuResource&) = delete;

    uint64_t version() const { return version_; }
    void markChanged() { ++version_; }

    // Backend side.
    uint32_t gpuHandle = 0;
    uint32_t gpuExtra = 0; // a second handle (vertex array object, ...)
    uint64_t gpuVersion = 0;
    uint32_t gpuExtra2 = 0;
    uint32_t gpuContext = 0; // which backend instance made the handles (0 = none)
    static void setReleaseHook(ReleaseHook hook, void* user);
    // Hands GPU handles to the hook (no-op when no backend is alive).
    static void release(Kind kind, uint32_t context, uint32_t a, uint32_t b, uint32_t c);

  protected:
    explicit GpuResource(Kind kind) : kind_(kind) {}
    ~GpuResource();

  private:
    Kind kind_;
    uint64_t version_ = 1;
};

} // namespace tp

#pragma once
// A baked navigation mesh and its queries. Baking is done once per set of inputs: with a cache
// folder, the result is stored there under a hash of the inputs and loaded from it next time.
// Main thread only.
#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/navigation/NavMeshSource.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tp {

namespace detail {
struct NavMeshData;
}

constexpr int kAllAreas = -1;

class NavMesh {
  public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Bakes (or loads from cacheDir when it holds this exact input); false with a log line on
    // failure, leaving the previous mesh in place.
    bool build(const NavMeshSource& source, const NavMeshBuildSettings& settings,
               const std::string& cacheDir = {});
    bool valid() const;
    void clear();
    bool loadedFromCache() const { return fromCache_; }
    uint64_t inputHash() const { return hash_; }
    int polygonCount() const;

    // Nearest point on the mesh within maxDistance of p (areas by bit mask).
    bool samplePosition(const glm::vec3& p, float maxDistance, glm::vec3& out,
                        int areaMask = kAllAreas) const;
    // Corner points of the shortest path; false when there is none.
    bool findPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                  int areaMask = kAllAreas) const;

    // Hash of the inputs (the cache key).
    static uint64_t hashInputs(const NavMeshSource& source, const NavMeshBuildSettings& settings);

    detail::NavMeshData& data() const { return *data_; }

  private:
    bool bake(const NavMeshSource& source, const NavMeshBuildSettings& settings);
    bool loadCache(const std::string& path);
    void saveCache(const std::string& path) const;

    std::unique_ptr<detail::NavMeshData> data_;
    uint64_t hash_ = 0;
    bool fromCache_ = false;
};

} // namespace tp

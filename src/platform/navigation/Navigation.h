#pragma once
// The navigation mesh of a scene and the crowd of agents walking on it. Create it with the scene
// and add it as a system (before the animation system, so animation sees this frame's moves):
//     Navigation navigation(scene);
//     scene.addSystem(&navigation);
//     navigation.buildFromScene(cacheFolder);   // or build(source, cacheFolder)
// Agents move once per frame in animate(), by the scaled frame time (a paused game freezes
// them); game code sets destinations in update or fixedUpdate. Main thread only.
#include "platform/core/SceneSystem.h"
#include "platform/navigation/NavMesh.h"

#include <memory>
#include <string>
#include <vector>

namespace tp {

class Scene;
class NavMeshAgent;
namespace detail {
struct CrowdState;
}

class Navigation : public SceneSystem {
  public:
    static constexpr int kMaxAgents = 256;

    explicit Navigation(Scene& scene, const NavMeshBuildSettings& settings = {});
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    static Navigation* of(const Scene& scene);

    const NavMeshBuildSettings& settings() const { return settings_; }
    void setSettings(const NavMeshBuildSettings& s) { settings_ = s; }

    // Bakes the mesh from the given geometry, or loads it from cacheDir (empty: no cache).
    // Agents already on the old mesh are placed on the new one where they stand.
    bool build(const NavMeshSource& source, const std::string& cacheDir = {});
    // Rebuilds from the scene: static colliders flagged walkable give the surface, colliders
    // flagged as obstacles are cut out.
    bool buildFromScene(const std::string& cacheDir = {});
    // Walkable and obstacle geometry of the scene's active colliders.
    static void gatherSource(const Scene& scene, NavMeshSource& out);

    const NavMesh& mesh() const { return mesh_; }
    bool samplePosition(const glm::vec3& p, float maxDistance, glm::vec3& out,
                        int areaMask = kAllAreas) const {
        return mesh_.samplePosition(p, maxDistance, out, areaMask);
    }

    void animate(Scene& scene, float dt) override;
    int agentCount() const { return int(agents_.size()); }

  private:
    friend class NavMeshAgent;
    void addAgent(NavMeshAgent& a);
    void removeAgent(NavMeshAgent& a);
    bool placeAgent(NavMeshAgent& a, const glm::vec3& at);
    void unplaceAgent(NavMeshAgent& a);
    void resetCrowd();
    void writeBack(NavMeshAgent& a, float dt);

    Scene* scene_;
    NavMeshBuildSettings settings_;
    NavMesh mesh_;
    std::unique_ptr<detail::CrowdState> crowd_;
    std::vector<NavMeshAgent*> agents_;
};

} // namespace tp

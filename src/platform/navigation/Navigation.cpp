/*
 * Collects collider geometry from a scene, bakes it into a mesh and steers agents over that mesh
 * with a Detour crowd. A successful build replaces the crowd, since the crowd is bound to the mesh
 * it was initialised with, and puts the agents back on it. Each frame runs in a fixed order:
 * transforms moved by game code go into the crowd, the crowd steps, and the results go back to the
 * transforms. An agent's crowdIndex_ is its slot in the current crowd, -1 when off the mesh, and
 * writtenPosition_ tells the agent's own moves from those of game code.
 */
#include "platform/navigation/Navigation.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/detail/CrowdState.h"
#include "platform/navigation/detail/NavMeshData.h"
#include "platform/physics/Collider.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tp {
namespace {

std::vector<std::pair<const Scene*, Navigation*>>& registry() {
    static std::vector<std::pair<const Scene*, Navigation*>> r;
    return r;
}

// Corner i takes its signs from its bits (1 for x, 2 for y, 4 for z), so corner 5 is (+x, -y, +z).
// The face table relies on this numbering.
void addBox(NavMeshSource& out, const glm::mat4& m, const glm::vec3& h) {
    const uint32_t base = uint32_t(out.vertices.size());
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        out.vertices.push_back(glm::vec3(m * glm::vec4(c, 1.0f)));
    }
    // Counter-clockwise seen from outside, so each face's normal points out.
    static const uint32_t faces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                          {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (auto& f : faces) out.indices.insert(out.indices.end(), {base + f[0], base + f[1], base + f[2]});
}

glm::vec3 shapeHalfExtents(const ColliderShape& s) {
    switch (s.kind) {
    case ColliderShape::Kind::Box:
        return s.halfExtents;
    case ColliderShape::Kind::Sphere:
        return glm::vec3(s.radius);
    case ColliderShape::Kind::Capsule: {
        glm::vec3 h(s.radius);
        h[s.axis] += 0.5f * s.height;
        return h;
    }
    // Both mesh kinds: half the size of the box around the scaled vertices. Scaling comes before
    // min and max, so a negative scale still gives positive extents.
    default: {
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (const glm::vec3& v : *s.vertices) {
            lo = glm::min(lo, v * s.scale);
            hi = glm::max(hi, v * s.scale);
        }
        return 0.5f * (hi - lo);
    }
    }
}

// Mesh vertices need not surround the local origin: x from 0 to 4 gives a half extent of 2 about a
// centre of 2. The other shapes are centred on the origin, so they return zero.
glm::vec3 shapeCentre(const ColliderShape& s) {
    if (s.kind != ColliderShape::Kind::ConvexMesh && s.kind != ColliderShape::Kind::TriangleMesh) return {};
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& v : *s.vertices) {
        lo = glm::min(lo, v * s.scale);
        hi = glm::max(hi, v * s.scale);
    }
    return 0.5f * (hi + lo);
}

void gatherCollider(const Collider& c, NavMeshSource& out) {
    ColliderShape s;
    if (!c.shape(s)) return;
    const glm::mat4 m = c.shapeToWorld();
    if (c.navigationWalkable()) {
        if (s.kind == ColliderShape::Kind::TriangleMesh || s.kind == ColliderShape::Kind::ConvexMesh) {
            const uint32_t base = uint32_t(out.vertices.size());
            for (const glm::vec3& v : *s.vertices)
                out.vertices.push_back(glm::vec3(m * glm::vec4(v * s.scale, 1.0f)));
            for (uint32_t i : *s.indices) out.indices.push_back(base + i);
        } else {
            addBox(out, m, shapeHalfExtents(s));
        }
    }
    if (c.navigationObstacle()) {
        NavObstacle o;
        o.center = glm::vec3(m * glm::vec4(shapeCentre(s), 1.0f));
        o.halfExtents = shapeHalfExtents(s);
        o.rotation = c.transform().rotation();
        out.obstacles.push_back(o);
    }
}

void gatherObject(const SceneObject& o, NavMeshSource& out) {
    // An inactive object ends the descent here, so its children are skipped with it.
    if (!o.activeInHierarchy()) return;
    for (auto& comp : o.components()) {
        auto* c = dynamic_cast<const Collider*>(comp.get());
        if (c && c->isActiveAndEnabled() && !c->isTrigger()) gatherCollider(*c, out);
    }
    for (const SceneObject* child : o.children()) gatherObject(*child, out);
}

} // namespace

Navigation::Navigation(Scene& scene, const NavMeshBuildSettings& settings)
    : scene_(&scene), settings_(settings), crowd_(std::make_unique<detail::CrowdState>()) {
    agents_.reserve(kMaxAgents);
    auto& r = registry();
    for (auto& e : r)
        if (e.first == &scene) {
            e.second = this;
            return;
        }
    r.emplace_back(&scene, this);
}

// Detaches the agents so that none keeps a pointer to this object. The registry entry is matched
// by Navigation, not by scene, so one taken over by a newer Navigation stays.
Navigation::~Navigation() {
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
        a->nav_ = nullptr;
    }
    agents_.clear();
    auto& r = registry();
    r.erase(std::remove_if(r.begin(), r.end(), [this](auto& e) { return e.second == this; }), r.end());
}

Navigation* Navigation::of(const Scene& scene) {
    for (auto& e : registry())
        if (e.first == &scene) return e.second;
    return nullptr;
}

void Navigation::gatherSource(const Scene& scene, NavMeshSource& out) {
    for (const SceneObject* root : scene.roots()) gatherObject(*root, out);
}

bool Navigation::buildFromScene(const std::string& cacheDir) {
    NavMeshSource source;
    gatherSource(*scene_, source);
    // Returns before build(), so a mesh and crowd from an earlier build stay in use.
    if (source.indices.empty()) {
        Log::once("Navigation: no collider in the scene is flagged walkable; mesh not built");
        return false;
    }
    return build(source, cacheDir);
}

bool Navigation::build(const NavMeshSource& source, const std::string& cacheDir) {
    if (!mesh_.build(source, settings_, cacheDir)) return false;
    resetCrowd();
    return true;
}

void Navigation::resetCrowd() {
    // Old slot numbers mean nothing in the new crowd; if kept, placeAgent() would first remove
    // whichever agent had since been given that slot.
    for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
    dtFreeCrowd(crowd_->crowd);
    crowd_->crowd = dtAllocCrowd();
    if (!crowd_->crowd->init(kMaxAgents, 2.0f, mesh_.data().mesh)) {
        dtFreeCrowd(crowd_->crowd);
        crowd_->crowd = nullptr;
        Log::once("Navigation: the agent crowd could not be created");
        return;
    }
    // Medium-quality avoidance: 20-odd velocity samples per agent instead of the default 70
    // keeps a chasing pack within its frame budget and still steers round each other.
    dtObstacleAvoidanceParams avoid = *crowd_->crowd->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd_->crowd->setObstacleAvoidanceParams(0, &avoid);
    for (NavMeshAgent* a : agents_) {
        const glm::vec3 at = a->transform().position() - glm::vec3(0, a->baseOffset_, 0);
        // A new slot has no path, so agents that were still walking ask for their target again;
        // stopped and arrived ones do not set off.
        if (placeAgent(*a, at) && a->hasPath_ && !a->arrived_ && !a->stopped_) a->requestTarget();
    }
}

// The agent joins agents_ even when it cannot be placed, for instance before the first build, so
// that resetCrowd() can try again later.
void Navigation::addAgent(NavMeshAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) != agents_.end()) return;
    agents_.push_back(&a);
    placeAgent(a, a.transform().position() - glm::vec3(0, a.baseOffset_, 0));
}

void Navigation::removeAgent(NavMeshAgent& a) {
    unplaceAgent(a);
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
}

// Gives up the old slot first, so on failure the agent is off the mesh with its object unmoved. On
// success the object snaps to the mesh point plus the base offset. The new slot has no path;
// callers that want the walk to go on must request the target again.
bool Navigation::placeAgent(NavMeshAgent& a, const glm::vec3& at) {
    unplaceAgent(a);
    if (!crowd_->crowd || !math::isFinite(at)) return false;
    const dtQueryFilter* filter = crowd_->crowd->getFilter(0);
    dtPolyRef ref = 0;
    float nearest[3];
    mesh_.data().query->findNearestPoly(&at.x, detail::kPlaceExtents, filter, &ref, nearest);
    if (!ref) return false;
    dtCrowdAgentParams p{};
    p.radius = a.radius_;
    p.height = a.height_;
    p.maxAcceleration = a.acceleration_;
    p.maxSpeed = a.speed_;
    p.collisionQueryRange = a.radius_ * 12.0f;
    p.pathOptimizationRange = a.radius_ * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    const int idx = crowd_->crowd->addAgent(nearest, &p);
    if (idx < 0) {
        Log::once("Navigation: too many agents; '" + a.gameObject().name() + "' is not on the mesh");
        return false;
    }
    a.crowdIndex_ = idx;
    a.transform().setPosition(glm::vec3(nearest[0], nearest[1] + a.baseOffset_, nearest[2]));
    // Read back from the transform rather than taken from the value passed in, so that rounding
    // there is not mistaken for a move by game code in animate().
    a.writtenPosition_ = a.transform().position();
    // A new slot knows nothing of the stopped flag, so a zero velocity request carries it over.
    if (a.stopped_) {
        const float zero[3] = {0, 0, 0};
        crowd_->crowd->requestMoveVelocity(idx, zero);
    }
    return true;
}

void Navigation::unplaceAgent(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0 && crowd_->crowd) crowd_->crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
}

void Navigation::animate(Scene&, float dt) {
    if (!crowd_->crowd || !(dt > 0.0f)) return;
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        // Game code moved the object: the agent follows (like a warp, keeping its path).
        if (a.crowdIndex_ < 0) continue;
        const glm::vec3 now = a.transform().position();
        const glm::vec3 d = now - a.writtenPosition_;
        // The distance is squared: 1e-8 stands for 0.1 mm, so float noise does not re-place the
        // agent every frame.
        if (glm::dot(d, d) < 1e-8f) continue;
        const bool walking = a.hasPath_ && !a.arrived_ && !a.stopped_;
        if (placeAgent(a, now - glm::vec3(0, a.baseOffset_, 0)) && walking) a.requestTarget();
    }
    crowd_->crowd->update(dt, nullptr);
    for (size_t i = 0; i < agents_.size(); ++i)
        if (agents_[i]->crowdIndex_ >= 0) writeBack(*agents_[i], dt);
}

void Navigation::writeBack(NavMeshAgent& a, float dt) {
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.crowdIndex_);
    if (!ag || !ag->active) return;
    // Brake early enough to come to rest at the stopping distance rather than past it.
    const float speed2 = ag->vel[0] * ag->vel[0] + ag->vel[2] * ag->vel[2];
    // This is v² / 2a: at 3.5 m/s and 8 m/s² braking takes 12.25 / 16, about 0.77 m, so a stopping
    // distance of 1 m ends the walk with 1.77 m left.
    const float braking = a.acceleration_ > 0.0f ? speed2 / (2.0f * a.acceleration_) : 0.0f;
    // Without a stopping distance the crowd creeps up to the goal; the last few centimetres end
    // the walk so the agent comes to a true standstill.
    const float left =
        a.hasPath_ && !a.arrived_ && !a.stopped_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID
            ? a.remainingDistance()
            : -1.0f;
    // A left of -1 means no walk is in progress or the path is not ready yet, which must not count
    // as arrival.
    if (left >= 0.0f &&
        ((a.stoppingDistance_ > 0.0f && left <= a.stoppingDistance_ + braking) || left <= 0.05f)) {
        a.arrived_ = true;
        const float zero[3] = {0, 0, 0};
        crowd_->crowd->requestMoveVelocity(a.crowdIndex_, zero);
    }
    Transform& t = a.transform();
    t.setPosition(glm::vec3(ag->npos[0], ag->npos[1] + a.baseOffset_, ag->npos[2]));
    if (a.updateRotation_) {
        const glm::vec3 v(ag->vel[0], 0.0f, ag->vel[2]);
        // Below 0.1 m/s the direction is mostly noise, so the heading is kept. The turn is limited
        // per frame: 120 degrees per second over 0.02 s allows 2.4 degrees.
        if (glm::dot(v, v) > 0.01f) {
            const glm::quat want = math::lookRotation(v);
            t.setRotation(math::rotateTowards(t.rotation(), want, a.angularSpeed_ * dt));
        }
    }
    a.writtenPosition_ = t.position();
}

} // namespace tp

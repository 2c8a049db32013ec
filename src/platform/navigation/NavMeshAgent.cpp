/*
 * Ties a scene object to an agent in the scene's Detour crowd. onEnable() finds the Navigation and
 * registers there; onDisable() or the destructor takes the agent out again. Methods that reach
 * into the crowd first test nav_ and crowdIndex_, except requestTarget(), which relies on its
 * callers for that. Settings and the destination are kept in fields, so a value set outside the
 * crowd is remembered, and a stopped agent can take up its path again.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/detail/CrowdState.h"
#include "platform/navigation/detail/NavMeshData.h"

#include <DetourCommon.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace tp {
namespace {
// Zero passes; negative values, infinities and NaN are logged and refused.
bool positiveFinite(const NavMeshAgent& a, float v, const char* field) {
    if (std::isfinite(v) && v >= 0.0f) return true;
    Log::once("Navigation: object '" + a.gameObject().name() + "' NavMeshAgent." + field +
              " must be finite and not negative; ignored");
    return false;
}
} // namespace

NavMeshAgent::~NavMeshAgent() {
    // Covers an agent destroyed while still enabled. After onDisable() nav_ is null, so it is not
    // removed twice.
    if (nav_) nav_->removeAgent(*this);
}

void NavMeshAgent::onEnable() {
    nav_ = Navigation::of(scene());
    if (nav_) nav_->addAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (nav_) nav_->removeAgent(*this);
    nav_ = nullptr;
    // The path does not survive disabling: an agent enabled again needs a new setDestination().
    hasPath_ = false;
    arrived_ = false;
}

// A refused value leaves the old one in place. The field is stored before pushParams(), which
// reads it and does nothing while the agent is outside the crowd.
#define TP_AGENT_SETTER(name, field, label)                                                                  \
    void NavMeshAgent::name(float v) {                                                                       \
        if (!positiveFinite(*this, v, label)) return;                                                        \
        field = v;                                                                                           \
        pushParams();                                                                                        \
    }
TP_AGENT_SETTER(setSpeed, speed_, "speed")
TP_AGENT_SETTER(setAcceleration, acceleration_, "acceleration")
TP_AGENT_SETTER(setAngularSpeed, angularSpeed_, "angularSpeed")
TP_AGENT_SETTER(setStoppingDistance, stoppingDistance_, "stoppingDistance")
TP_AGENT_SETTER(setRadius, radius_, "radius")
TP_AGENT_SETTER(setHeight, height_, "height")
#undef TP_AGENT_SETTER

void NavMeshAgent::setBaseOffset(float v) {
    if (!std::isfinite(v)) {
        // Called only for its log line; a negative offset is allowed, so the full check cannot be
        // used.
        positiveFinite(*this, v, "baseOffset");
        return;
    }
    // Only the object moves, by the difference: from 0.1 to 0.5 raises it by 0.4 while its place
    // on the mesh stays the same.
    const float delta = v - baseOffset_;
    baseOffset_ = v;
    if (crowdIndex_ < 0) return;
    transform().setPosition(transform().position() + glm::vec3(0, delta, 0));
    writtenPosition_ = transform().position();
}

void NavMeshAgent::pushParams() {
    if (!nav_ || crowdIndex_ < 0) return;
    dtCrowd* crowd = nav_->crowd_->crowd;
    // Starts from the current parameters so that those not set here keep their values.
    dtCrowdAgentParams p = crowd->getAgent(crowdIndex_)->params;
    p.maxSpeed = speed_;
    p.maxAcceleration = acceleration_;
    p.radius = radius_;
    p.height = height_;
    // Both ranges grow with the radius: 0.5 gives 6 and 15 units.
    p.collisionQueryRange = radius_ * 12.0f;
    p.pathOptimizationRange = radius_ * 30.0f;
    crowd->updateAgentParameters(crowdIndex_, &p);
}

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    if (!nav_ || crowdIndex_ < 0) return false;
    if (!math::isFinite(target)) {
        Log::once("Navigation: object '" + gameObject().name() +
                  "' NavMeshAgent.destination is not finite; ignored");
        return false;
    }
    dtCrowd* crowd = nav_->crowd_->crowd;
    dtPolyRef ref = 0;
    float nearest[3];
    nav_->mesh_.data().query->findNearestPoly(&target.x, detail::kTargetExtents, crowd->getFilter(0), &ref,
                                              nearest);
    // No mesh near the target: the earlier destination and path stay in force.
    if (!ref) return false;
    destination_ = glm::vec3(nearest[0], nearest[1], nearest[2]);
    hasPath_ = true;
    // An agent standing within its stopping distance of a target that keeps nudging (a chaser
    // next to its quarry) stays put instead of creeping closer on every new request.
    if (arrived_ && glm::length(meshPosition() - destination_) <= stoppingDistance_) return true;
    arrived_ = false;
    // While stopped, the destination is only remembered; setStopped(false) sends the request.
    if (!stopped_) requestTarget();
    return true;
}

// A target that moved a little since the last request slides the end of the corridor instead of
// planning again; that keeps chasers of a moving target cheap.
void NavMeshAgent::requestTarget() {
    dtCrowd* crowd = nav_->crowd_->crowd;
    dtCrowdAgent* ag = crowd->getEditableAgent(crowdIndex_);
    const dtQueryFilter* filter = crowd->getFilter(0);
    dtNavMeshQuery* query = nav_->mesh_.data().query;
    const float* want = &destination_.x;
    // The limits are squared: the target may have moved less than 1 unit, and the corridor's end
    // must land within 0.1 of it. Sliding can be halted by a mesh edge; the last test notices that
    // and falls through to a full request.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->targetRef &&
        dtVdist2DSqr(ag->targetPos, want) < 1.0f && ag->corridor.moveTargetPosition(want, query, filter) &&
        dtVdist2DSqr(ag->corridor.getTarget(), want) < 0.01f) {
        // Keeps the crowd's record of the target in step with the corridor that was just edited.
        dtVcopy(ag->targetPos, ag->corridor.getTarget());
        ag->targetRef = ag->corridor.getLastPoly();
        return;
    }
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(want, detail::kTargetExtents, filter, &ref, nearest);
    if (ref) crowd->requestMoveTarget(crowdIndex_, ref, nearest);
}

void NavMeshAgent::setStopped(bool on) {
    if (stopped_ == on) return;
    stopped_ = on;
    if (!nav_ || crowdIndex_ < 0) return;
    if (on) {
        const float zero[3] = {0, 0, 0};
        // A velocity request replaces the move target in the crowd, which is why resuming has to
        // ask for the target again.
        nav_->crowd_->crowd->requestMoveVelocity(crowdIndex_, zero);
    } else if (hasPath_ && !arrived_) {
        nav_->crowd_->crowd->resetMoveTarget(crowdIndex_);
        requestTarget();
    }
}

void NavMeshAgent::resetPath() {
    hasPath_ = false;
    arrived_ = false;
    if (nav_ && crowdIndex_ >= 0) nav_->crowd_->crowd->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::warp(const glm::vec3& p) {
    if (!nav_ || !math::isFinite(p)) return false;
    // Cleared before placing, so the old path is dropped even if placeAgent() fails.
    hasPath_ = false;
    arrived_ = false;
    return nav_->placeAgent(*this, p);
}

bool NavMeshAgent::pathPending() const {
    if (!nav_ || crowdIndex_ < 0) return false;
    const dtCrowdAgent* ag = nav_->crowd_->crowd->getAgent(crowdIndex_);
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath_ || !nav_ || crowdIndex_ < 0) return 0.0f;
    const dtCrowdAgent* ag = nav_->crowd_->crowd->getAgent(crowdIndex_);
    // Until a path is ready, the straight line to the destination stands in.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return dtVdist(ag->npos, &destination_.x);
    float d = 0.0f;
    const float* prev = ag->npos;
    for (int i = 0; i < ag->ncorners; ++i) {
        d += dtVdist(prev, &ag->cornerVerts[i * 3]);
        prev = &ag->cornerVerts[i * 3];
    }
    // The crowd holds only the next few corners. If the last one is not the path's end, the rest
    // is added as a straight line, so the result can fall short on a winding path: corners 3 and 4
    // units apart, then 10 to the target, give 17.
    if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += dtVdist(prev, ag->targetPos);
    return d;
}

glm::vec3 NavMeshAgent::velocity() const {
    if (!nav_ || crowdIndex_ < 0) return glm::vec3(0.0f);
    const dtCrowdAgent* ag = nav_->crowd_->crowd->getAgent(crowdIndex_);
    return glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
}

glm::vec3 NavMeshAgent::meshPosition() const {
    // Outside the crowd the offset is taken off the object's height: y 1.5 with offset 0.5 gives
    // 1.0.
    if (!nav_ || crowdIndex_ < 0) return transform().position() - glm::vec3(0, baseOffset_, 0);
    const dtCrowdAgent* ag = nav_->crowd_->crowd->getAgent(crowdIndex_);
    return glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
}

} // namespace tp

#pragma once
// An agent walking on the scene's navigation mesh (see Navigation). While enabled it drives its
// object's position (and, with updateRotation, its heading about +y); moving the transform from
// game code warps the agent there (turning it does not). Enabling it puts it on the mesh within a couple of
// metres of where it stands; if there is no mesh there, isOnNavMesh() is false until a warp succeeds. Main
// thread only.
#include "platform/core/Component.h"

#include <glm/vec3.hpp>

namespace tp {

class Navigation;

class NavMeshAgent : public Component {
  public:
    ~NavMeshAgent() override;

    float speed() const { return speed_; }
    void setSpeed(float v);
    float acceleration() const { return acceleration_; }
    void setAcceleration(float v);
    float angularSpeed() const { return angularSpeed_; } // degrees per second
    void setAngularSpeed(float v);
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float v);
    // Height of the object's origin above the mesh.
    float baseOffset() const { return baseOffset_; }
    void setBaseOffset(float v);
    float radius() const { return radius_; }
    void setRadius(float v);
    float height() const { return height_; }
    void setHeight(float v);
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool on) { updateRotation_ = on; }

    // Plans a path to the nearest reachable point of the mesh; false when off the mesh or the
    // point is not near the mesh.
    bool setDestination(const glm::vec3& target);
    const glm::vec3& destination() const { return destination_; }
    // Stopped agents brake to a halt but keep their path; clearing it walks on.
    bool isStopped() const { return stopped_; }
    void setStopped(bool on);
    void resetPath();

    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    // Puts the agent at the nearest mesh point to p (clearing its path); false when none near.
    bool warp(const glm::vec3& p);
    bool hasPath() const { return hasPath_; }
    bool pathPending() const;
    // Distance left along the path (0 without one).
    float remainingDistance() const;
    glm::vec3 velocity() const;
    // Where the agent stands on the mesh.
    glm::vec3 meshPosition() const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class Navigation;
    void pushParams();
    void requestTarget();

    Navigation* nav_ = nullptr;
    int crowdIndex_ = -1;
    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 120.0f;
    float stoppingDistance_ = 0.0f;
    float baseOffset_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool updateRotation_ = true;
    bool stopped_ = false;
    bool hasPath_ = false;
    bool arrived_ = false;
    glm::vec3 destination_{0.0f};
    glm::vec3 writtenPosition_{0.0f}; // where the agent last put its object
};

} // namespace tp

#pragma once
// A path of cubic Bezier segments in world space, queried by distance travelled along it.
// Authored as points: anchor, handle, handle, anchor, handle, handle, anchor, ... (3n + 1 points
// for n segments); a closed path has 3n points and its last segment returns to the first anchor.
// fromAnchors() makes smooth handles for a list of anchors. Plain value type.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <span>
#include <vector>

namespace tp {

// What happens past either end. Values match the game's data (loop 0, reverse 1, stop 2).
enum class EndOfPath { Loop = 0, Reverse = 1, Stop = 2 };

class BezierPath {
  public:
    BezierPath() = default;
    // False (and a log line naming the path) when the point count does not make whole segments
    // or a point is not finite; the path is then empty.
    bool setPoints(std::span<const glm::vec3> points, bool closed = false, const char* name = "path");
    static BezierPath fromAnchors(std::span<const glm::vec3> anchors, bool closed = false);

    bool empty() const { return segments_ == 0; }
    int segmentCount() const { return segments_; }
    bool closed() const { return closed_; }
    const std::vector<glm::vec3>& points() const { return points_; }
    float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }

    glm::vec3 pointAtDistance(float distance, EndOfPath end = EndOfPath::Loop) const;
    // Unit direction of travel at that distance (backwards on the return leg of Reverse).
    glm::vec3 directionAtDistance(float distance, EndOfPath end = EndOfPath::Loop) const;
    // Forward (+z) along the direction of travel, up (+y) kept as near world up as possible.
    glm::quat rotationAtDistance(float distance, EndOfPath end = EndOfPath::Loop) const;

  private:
    static constexpr int kSamplesPerSegment = 32;
    // Distance along the path for the query, and whether travel runs backwards there.
    float wrap(float distance, EndOfPath end, bool& backwards) const;
    float parameterAt(float along) const; // global parameter in [0, segments]
    glm::vec3 evaluate(float u) const;
    glm::vec3 tangent(float u) const;
    const glm::vec3& point(int i) const { return points_[size_t(i) % points_.size()]; }

    std::vector<glm::vec3> points_;
    std::vector<float> cumulative_; // length at each sample, kSamplesPerSegment per segment
    int segments_ = 0;
    bool closed_ = false;
};

} // namespace tp

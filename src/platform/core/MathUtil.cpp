/*
 * Scalar, vector, angle and quaternion helpers with no shared state, so they can be called in any
 * order. Angles go in and out in degrees and become radians only around the trigonometric and GLM
 * calls. Functions taking a t pass it through clamp01, so 1.5 acts as 1. euler and eulerAngles
 * must keep the same axis order to stay inverses.
 */
#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace tp::math {

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * clamp01(t); }

float inverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    // Also works with a above b: a = 10, b = 0, v = 4 gives -6 / -10 = 0.6.
    return clamp01((v - a) / (b - a));
}

float smoothStep(float a, float b, float t) {
    t = clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return a + (b - a) * t;
}

float deltaAngle(float a, float b) {
    // fmod keeps the sign and leaves d inside (-360, 360), so one correction is enough: from 350
    // to 10, -340 becomes 20. Exactly -180 becomes 180.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    const glm::vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

float angleBetween(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, so the sign of the dot is dropped; min stops rounding above
    // 1 from making acos return NaN.
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

glm::quat rotateTowards(const glm::quat& a, const glm::quat& b, float maxDegrees) {
    const float angle = angleBetween(a, b);
    if (angle <= maxDegrees || angle == 0.0f) return b;
    return glm::slerp(a, b, maxDegrees / angle);
}

glm::quat euler(const glm::vec3& d) {
    const glm::quat qx = glm::angleAxis(d.x * kDeg2Rad, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(d.y * kDeg2Rad, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(d.z * kDeg2Rad, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 eulerAngles(const glm::quat& q) {
    // Inverse of euler(): R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) < 0.9999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Here y and z turn about the same axis, so z is set to 0 and y carries both: x = 90, y =
        // 30, z = 10 reads back as y = 20, z = 0.
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
        if (deg >= 360.0f) deg -= 360.0f;
        return deg;
    };
    return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

glm::quat lookRotation(const glm::vec3& dir, const glm::vec3& up) {
    const float len = glm::length(dir);
    // Written as a negation so that a NaN length gives identity too.
    if (!(len > 1e-6f)) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = dir / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f); // looking straight up/down
    if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

bool isFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace tp::math

#pragma once
// Small math helpers on GLM with the usual game-engine meanings.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace tp::math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

float clamp01(float v);
// Interpolates a to b by t clamped to [0, 1].
float lerp(float a, float b, float t);
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float v);
// Hermite interpolation from a to b (t clamped).
float smoothStep(float a, float b, float t);
// Lerp between angles in degrees along the shorter arc.
float lerpAngle(float a, float b, float t);
// Signed shortest difference b - a in degrees, in (-180, 180].
float deltaAngle(float a, float b);
float moveTowards(float current, float target, float maxDelta);
glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);
// Rotates a towards b by at most maxDegrees.
glm::quat rotateTowards(const glm::quat& a, const glm::quat& b, float maxDegrees);
float angleBetween(const glm::quat& a, const glm::quat& b); // degrees
// Rotation from Euler angles in degrees, applied z, then x, then y (yaw last).
glm::quat euler(const glm::vec3& degrees);
glm::vec3 eulerAngles(const glm::quat& q); // degrees, each in [0, 360)
// Rotation whose forward (+z) looks along dir with the given up; identity for a zero dir.
glm::quat lookRotation(const glm::vec3& dir, const glm::vec3& up = glm::vec3(0, 1, 0));
bool isFinite(const glm::vec3& v);

} // namespace tp::math

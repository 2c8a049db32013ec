/*
 * Turns a list of control points into a cubic curve that can be queried by distance. setPoints()
 * checks the points, then walks the curve in equal parameter steps and stores the running length;
 * fromAnchors() works out handles and hands over to it. A distance query passes through wrap(),
 * which folds it into the path, then parameterAt(), which inverts the length table, and ends in
 * evaluate() or tangent(). Those two need at least one segment, so the public queries test empty()
 * first.
 */
#include "platform/navigation/BezierPath.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace tp {

bool BezierPath::setPoints(std::span<const glm::vec3> points, bool closed, const char* name) {
    points_.clear();
    cumulative_.clear();
    segments_ = 0;
    closed_ = closed;
    const size_t n = points.size();
    // A closed path borrows its first anchor as its last: 7 open points make 2 segments, and so do
    // 6 closed ones.
    const bool whole = closed ? (n >= 3 && n % 3 == 0) : (n >= 4 && n % 3 == 1);
    bool finite = true;
    for (const glm::vec3& p : points) finite = finite && math::isFinite(p);
    if (!whole || !finite) {
        Log::once(std::string("Navigation: BezierPath '") + name +
                  "' points must be finite and make whole cubic segments; the path is empty");
        return false;
    }
    points_.assign(points.begin(), points.end());
    segments_ = int(closed ? n / 3 : (n - 1) / 3);
    cumulative_.reserve(size_t(segments_ * kSamplesPerSegment + 1));
    cumulative_.push_back(0.0f);
    // evaluate() reads points_ and segments_, so both must be set before the table is filled.
    glm::vec3 prev = evaluate(0.0f);
    const int samples = segments_ * kSamplesPerSegment;
    for (int i = 1; i <= samples; ++i) {
        const glm::vec3 p = evaluate(float(i) / kSamplesPerSegment);
        cumulative_.push_back(cumulative_.back() + glm::length(p - prev));
        prev = p;
    }
    return true;
}

BezierPath BezierPath::fromAnchors(std::span<const glm::vec3> anchors, bool closed) {
    BezierPath path;
    const size_t n = anchors.size();
    if (n < 2) {
        path.setPoints({}, closed);
        return path;
    }
    std::vector<glm::vec3> pts;
    const size_t segs = closed ? n : n - 1;
    auto anchor = [&](long i) {
        // The index runs from -1 to n + 1, and % keeps the sign, hence the added n: with 4
        // anchors, -1 gives 3 and 5 gives 1.
        if (closed) return anchors[size_t((i % long(n) + long(n)) % long(n))];
        return anchors[size_t(std::clamp(i, 0L, long(n) - 1))];
    };
    for (size_t s = 0; s < segs; ++s) {
        const glm::vec3 a = anchor(long(s)), b = anchor(long(s) + 1);
        // Catmull-Rom tangents: handles a third of the way along the neighbours' chord.
        const glm::vec3 ta = (b - anchor(long(s) - 1)) / 6.0f;
        const glm::vec3 tb = (anchor(long(s) + 2) - a) / 6.0f;
        pts.push_back(a);
        pts.push_back(a + ta);
        pts.push_back(b - tb);
    }
    // A closed path leaves this out because point() wraps the last segment's end to point 0.
    if (!closed) pts.push_back(anchors[n - 1]);
    path.setPoints(pts, closed);
    return path;
}

glm::vec3 BezierPath::evaluate(float u) const {
    // At u equal to segments_ the clamp picks the last segment with t = 1, so the end of the path
    // is reached without reading past it.
    const int seg = std::clamp(int(u), 0, segments_ - 1);
    const float t = std::clamp(u - float(seg), 0.0f, 1.0f);
    const glm::vec3 &p0 = point(seg * 3), &p1 = point(seg * 3 + 1), &p2 = point(seg * 3 + 2),
                    &p3 = point(seg * 3 + 3);
    const float s = 1.0f - t;
    return s * s * s * p0 + 3.0f * s * s * t * p1 + 3.0f * s * t * t * p2 + t * t * t * p3;
}

glm::vec3 BezierPath::tangent(float u) const {
    const int seg = std::clamp(int(u), 0, segments_ - 1);
    const float t = std::clamp(u - float(seg), 0.0f, 1.0f);
    const glm::vec3 &p0 = point(seg * 3), &p1 = point(seg * 3 + 1), &p2 = point(seg * 3 + 2),
                    &p3 = point(seg * 3 + 3);
    const float s = 1.0f - t;
    glm::vec3 d = 3.0f * s * s * (p1 - p0) + 6.0f * s * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
    if (glm::dot(d, d) < 1e-12f) d = p3 - p0; // handles on the anchors
    const float len = glm::length(d);
    return len > 1e-9f ? d / len : glm::vec3(0, 0, 1);
}

float BezierPath::wrap(float distance, EndOfPath end, bool& backwards) const {
    backwards = false;
    const float len = length();
    if (len <= 0.0f || !std::isfinite(distance)) return 0.0f;
    switch (end) {
    case EndOfPath::Loop: {
        // fmod keeps the sign of its input: on a path of length 10, -3 stays -3 and becomes 7.
        float m = std::fmod(distance, len);
        return m < 0.0f ? m + len : m;
    }
    case EndOfPath::Reverse: {
        // One period is the way there and back. With length 10, distance 13 gives 7 travelling
        // backwards, and -3 becomes 17, then 3 backwards.
        float m = std::fmod(distance, 2.0f * len);
        if (m < 0.0f) m += 2.0f * len;
        if (m <= len) return m;
        backwards = true;
        return 2.0f * len - m;
    }
    case EndOfPath::Stop:
        return std::clamp(distance, 0.0f, len);
    }
    return 0.0f;
}

float BezierPath::parameterAt(float along) const {
    // The table never decreases, which the binary search relies on.
    const auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), along);
    if (it == cumulative_.begin()) return 0.0f;
    if (it == cumulative_.end()) return float(segments_);
    const size_t i = size_t(it - cumulative_.begin());
    const float a = cumulative_[i - 1], b = cumulative_[i];
    const float f = b > a ? (along - a) / (b - a) : 0.0f;
    // Sample index back to curve parameter: halfway between samples 40 and 41 is 40.5 / 32, about
    // 1.27, in the second segment.
    return (float(i - 1) + f) / kSamplesPerSegment;
}

glm::vec3 BezierPath::pointAtDistance(float distance, EndOfPath end) const {
    if (empty()) return points_.empty() ? glm::vec3(0.0f) : points_[0];
    bool back;
    return evaluate(parameterAt(wrap(distance, end, back)));
}

glm::vec3 BezierPath::directionAtDistance(float distance, EndOfPath end) const {
    if (empty()) return glm::vec3(0, 0, 1);
    bool back;
    const glm::vec3 d = tangent(parameterAt(wrap(distance, end, back)));
    return back ? -d : d;
}

glm::quat BezierPath::rotationAtDistance(float distance, EndOfPath end) const {
    return math::lookRotation(directionAtDistance(distance, end));
}

} // namespace tp

#pragma once
// The Detour crowd of a Navigation. Private to the navigation module.
#include <DetourCrowd.h>

namespace tp::detail {

struct CrowdState {
    dtCrowd* crowd = nullptr;
    ~CrowdState() { dtFreeCrowd(crowd); }
};

// How far from a point an agent looks for the mesh when it is placed, warped or sent somewhere.
constexpr float kPlaceExtents[3] = {2.0f, 4.0f, 2.0f};
constexpr float kTargetExtents[3] = {4.0f, 8.0f, 4.0f};

} // namespace tp::detail

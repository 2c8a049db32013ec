#pragma once
// Backend objects of a NavMesh. Private to the navigation module.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace tp::detail {

struct NavMeshData {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;

    ~NavMeshData() { reset(); }
    void reset() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
    }
};

// Query filter for an area bit mask (polygon flags carry 1 << area).
inline dtQueryFilter filterFor(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags((unsigned short)(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

} // namespace tp::detail

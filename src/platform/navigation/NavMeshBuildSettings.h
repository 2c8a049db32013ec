#pragma once
// Voxel and agent settings for baking a navigation mesh. Part of the cache key.
namespace tp {

struct NavMeshBuildSettings {
    float cellSize = 0.3f;    // horizontal voxel size, metres
    float cellHeight = 0.2f;  // vertical voxel size
    float agentRadius = 0.5f; // obstacles and edges are kept this far from the walkable area
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;         // step height
    float maxSlope = 45.0f;        // degrees
    float minRegionSize = 8.0f;    // in cells per side; smaller islands are dropped
    float mergeRegionSize = 20.0f; // in cells per side
    float maxEdgeLength = 12.0f;   // metres
    float maxEdgeError = 1.3f;     // cells
};

} // namespace tp

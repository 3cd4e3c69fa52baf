#pragma once
// How a nav mesh is built: the agent it is built for and the voxel resolution. Every value is part
// of the cache key, so changing one rebuilds.
#include <string>

namespace pb {

struct NavMeshSettings {
    float agentRadius = 0.5f;    // metres kept clear of walls and obstacles
    float agentHeight = 2.f;     // clearance needed under overhangs
    float agentMaxClimb = 0.4f;  // highest step walked up
    float agentMaxSlope = 45.f;  // degrees
    float cellSize = 0.25f;      // horizontal voxel size
    float cellHeight = 0.1f;     // vertical voxel size; the mesh lies within half of it of the ground
    int tileSize = 128;          // cells along a tile's side; grown when the world needs more tiles
    int minRegionArea = 8;       // cells (squared): smaller islands are dropped
    int mergeRegionArea = 20;    // cells (squared): smaller regions merge with a neighbour
    float maxEdgeLength = 12.f;  // metres
    float maxSimplificationError = 1.3f;  // cells
    float detailSampleDistance = 6.f;     // cells
    float detailSampleMaxError = 1.f;     // cell heights

    // Empty when usable, else what is wrong.
    std::string problem() const;
};

}  // namespace pb

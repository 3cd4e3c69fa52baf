#pragma once
// A built nav mesh as plain bytes: the tile grid and the Detour data of every non-empty tile.
// What the builder makes, the cache stores and loads, and the navigation world turns into a
// live Detour mesh.
#include <vector>

#include "platform/core/math.h"

namespace pb {

struct NavMeshTiles {
    Vec3 origin;
    float tileWidth = 0;
    float tileHeight = 0;  // along z
    int maxTiles = 0;
    int maxPolys = 0;  // per tile
    std::vector<std::vector<unsigned char>> tiles;

    bool empty() const { return tiles.empty(); }
};

}  // namespace pb

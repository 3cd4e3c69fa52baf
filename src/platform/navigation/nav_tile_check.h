#pragma once
// The structural check of one Detour tile read from outside (the cache file). Detour follows the
// indices and walks the links of a tile without checking them, so a tile it is given must already
// be whole: counts that match its size, every index in range, every polygon convex with at least
// one boundary edge, every vertex within the tile's bounds, and links between polygons that agree
// from both sides (an inconsistent pair sends Detour's raycast back and forth for ever).
#include <string>
#include <vector>

namespace pb {

// Empty when the tile is fit to hand to Detour, else what is wrong with it.
std::string navTileProblem(const std::vector<unsigned char>& tile, int maxPolys);

}  // namespace pb

#pragma once
// Builds the Detour tiles of a nav mesh from geometry with Recast, tiles in parallel. The result
// depends only on the geometry and the settings, never on the thread count or timing, so a cached
// mesh and a fresh build of the same input are the same bytes.
#include <string>
#include <vector>

#include "platform/navigation/nav_mesh_geometry.h"
#include "platform/navigation/nav_mesh_settings.h"
#include "platform/navigation/nav_mesh_tiles.h"

namespace pb {

struct NavBuildOutput {
    NavMeshTiles tiles;  // empty when nothing is walkable or the build failed
    std::string error;   // set when the build failed
    std::vector<std::string> warnings;
};

class NavMeshBuilder {
  public:
    // `threads` 0 uses the machine's cores.
    explicit NavMeshBuilder(const NavMeshSettings& settings, int threads = 0);
    NavBuildOutput build(const NavMeshGeometry& geometry) const;

  private:
    NavMeshSettings settings_;
    int threads_;
};

}  // namespace pb

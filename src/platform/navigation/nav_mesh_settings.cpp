/*
 * Checks nav mesh settings in a fixed order and returns a message for the first value that is out
 * of range.
 */
#include "platform/navigation/nav_mesh_settings.h"

#include <cmath>

namespace pb {

std::string NavMeshSettings::problem() const {
    // A NaN or infinite value fails here, so it is refused along with zero and negatives.
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    if (!positive(agentRadius) || !positive(agentHeight)) return "agent radius and height must be positive";
    if (!std::isfinite(agentMaxClimb) || agentMaxClimb < 0) return "agent climb must not be negative";
    if (!std::isfinite(agentMaxSlope) || agentMaxSlope < 0 || agentMaxSlope >= 90)
        return "agent slope must be from 0 to 90 degrees";
    // positive() is still needed beside the minimum: NaN and infinity would both pass a plain <
    // 0.01f test.
    if (!positive(cellSize) || !positive(cellHeight) || cellSize < 0.01f || cellHeight < 0.01f)
        return "cell size and height must be at least 0.01";
    if (tileSize < 16 || tileSize > 1024) return "tile size must be from 16 to 1024 cells";
    if (minRegionArea < 0 || mergeRegionArea < 0) return "region areas must not be negative";
    if (!positive(maxEdgeLength) || !positive(maxSimplificationError) || !positive(detailSampleDistance) ||
        !positive(detailSampleMaxError))
        return "edge and detail settings must be positive";
    return {};
}

}  // namespace pb

#pragma once
// A height-field terrain. The grid starts at the object's position and spans size.x along +x and
// size.z along +z (the object's rotation and scale do not apply); a sample of 1 is size.y high.
// Heights come from content, either inline or from a height-map file:
//   "heights":   resolution * resolution values in 0..1, row after row along +z, each row along +x
//   "heightmap": the name of content/terrains/<name>.json, {"resolution": N, "heights": [...]},
//                used when "heights" is empty (resolved through the PhysicsWorld's terrain folder)
// A terrain without data is flat at its object's height. Each grid cell is two triangles split by
// the diagonal from (x, z+1) to (x+1, z), the same surface the TerrainCollider collides with.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

class PhysicsWorld;

class Terrain : public Component {
  public:
    int resolution = 33;
    Vec3 size{100, 30, 100};
    std::vector<float> heights;
    std::string heightmap;

    // Height of the surface above the terrain's own position at the world x and z of `worldPos`
    // (the usual engine convention: add the terrain's y for a world height). Outside the grid
    // the nearest edge applies.
    float SampleHeight(const Vec3& worldPos) const;
    // World-space unit normal of the surface at the world x and z of `worldPos`.
    Vec3 SampleNormal(const Vec3& worldPos) const;
    // World-space height of the surface under `worldPos`.
    float worldHeight(const Vec3& worldPos) const;

    // Sample (x, z) of the grid in 0..1, after the data is loaded; 0 outside.
    float normalizedHeight(int x, int z) const;
    int samplesPerSide() const;
    // Replaces the data at run time; the terrain's collider picks it up at the next step.
    void setHeights(int newResolution, std::vector<float> newHeights);
    // Loads the height-map file when needed; false with `error` set when it cannot be used.
    bool ensureLoaded(std::string* error = nullptr) const;
    uint64_t dataVersion() const { return dataVersion_; }

    // What is wrong with terrain data as content gives it (empty when it can be used), found
    // without a world, so that content checks catch what would otherwise show only in play.
    static std::string checkData(int resolution, const std::vector<float>& heights,
                                 const std::string& heightmap, const std::filesystem::path& terrainDir);
    static std::string checkHeightmapFile(const std::filesystem::path& file);

    ~Terrain() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // the world it is listed in, while enabled
    // What the loaded data was made from, to notice fields written at run time.
    struct Source {
        int resolution = 0;
        size_t count = 0;
        const float* data = nullptr;
        std::string heightmap;
        bool operator==(const Source&) const = default;
    };
    mutable bool loaded_ = false;
    mutable Source source_;
    mutable std::string loadError_;
    mutable std::vector<float> samples_;  // the data in use, resolution_ * resolution_
    mutable int resolution_ = 0;
    mutable uint64_t dataVersion_ = 0;
};

}  // namespace pb

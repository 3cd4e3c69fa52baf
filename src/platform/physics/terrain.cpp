#include "platform/physics/terrain.h"

namespace pb {

float Terrain::SampleHeight(const Vec3&) const { return 0; }
Vec3 Terrain::SampleNormal(const Vec3&) const { return Vec3::up(); }
float Terrain::worldHeight(const Vec3&) const { return 0; }
float Terrain::normalizedHeight(int, int) const { return 0; }
int Terrain::samplesPerSide() const { return resolution_; }
void Terrain::setHeights(int newResolution, std::vector<float> newHeights) {
    resolution = newResolution;
    heights = std::move(newHeights);
}
bool Terrain::ensureLoaded(std::string*) const { return true; }
void Terrain::OnEnable() {}
void Terrain::OnDisable() {}

}  // namespace pb

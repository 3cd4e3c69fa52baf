/*
 * Loads a terrain's height grid from content and answers height and normal queries on it. Queries
 * call ensureLoaded first, which rebuilds the samples only when the public fields differ from
 * those last used, and raises a version number when it does. Unusable data is logged and replaced
 * by a flat grid, so queries always have at least 2 x 2 samples to read. The static checks share
 * the same validation but need no world or component. While enabled, a terrain is also listed in
 * the physics world's records.
 */
#include "platform/physics/terrain.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"

namespace pb {

static const bool registered = registerComponent<Terrain>("Terrain", [](TypeBuilder<Terrain>& t) {
    t.field("resolution", &Terrain::resolution)
        .field("size", &Terrain::size)
        .field("heights", &Terrain::heights)
        .field("heightmap", &Terrain::heightmap);
});

namespace {

// Keeps res * res within an int: 4097 * 4097 is 16,785,409.
constexpr int kMaxResolution = 4097;
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// Two samples per side is the least that makes a cell. Values outside 0..1 pass here, as
// ensureLoaded clamps them, but NaN and infinity are refused because a clamp would let NaN
// through.
bool validSamples(int res, const std::vector<float>& h, std::string& error) {
    if (res < 2 || res > kMaxResolution) {
        error =
            "terrain resolution " + std::to_string(res) + " is outside 2.." + std::to_string(kMaxResolution);
        return false;
    }
    if (h.size() != static_cast<size_t>(res) * static_cast<size_t>(res)) {
        error = "terrain has " + std::to_string(h.size()) + " heights, its resolution " +
                std::to_string(res) + " needs " + std::to_string(res * res);
        return false;
    }
    for (float v : h)
        if (!std::isfinite(v)) {
            error = "terrain heights must be finite numbers";
            return false;
        }
    return true;
}

// `res` and `out` may already be filled when this returns false, so a caller must not use them
// then.
bool readHeightmap(const std::filesystem::path& file, int& res, std::vector<float>& out, std::string& error) {
    std::error_code ec;
    auto bytes = std::filesystem::file_size(file, ec);
    if (ec) {
        error = file.string() + ": cannot read the height map";
        return false;
    }
    if (bytes > kMaxFileBytes) {
        error = file.string() + ": height map larger than 64 MiB";
        return false;
    }
    std::ifstream in(file);
    // With exceptions off, a syntax error gives a discarded value, and so does a file that could
    // not be opened, as its stream reads as empty.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = file.string() + ": not a JSON object";
        return false;
    }
    if (!j.contains("resolution") || !j["resolution"].is_number_integer()) {
        error = file.string() + ": \"resolution\" must be an integer";
        return false;
    }
    if (!j.contains("heights") || !j["heights"].is_array()) {
        error = file.string() + ": \"heights\" must be a list of numbers";
        return false;
    }
    res = j["resolution"].get<int>();
    out.clear();
    out.reserve(j["heights"].size());
    for (auto& v : j["heights"]) {
        if (!v.is_number()) {
            error = file.string() + ": \"heights\" must be a list of numbers";
            return false;
        }
        out.push_back(v.get<float>());
    }
    if (!validSamples(res, out, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

bool readNamedHeightmap(const std::filesystem::path& folder, const std::string& name, int& res,
                        std::vector<float>& out, std::string& error) {
    if (folder.empty()) {
        error = "terrain height map \"" + name + "\" cannot be found without a terrain folder";
        return false;
    }
    // With no separator and no leading dot, a name can reach neither a subfolder nor the parent
    // through "..".
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.starts_with(".")) {
        error = "terrain height map name \"" + name + "\" must be a plain name";
        return false;
    }
    return readHeightmap(folder / (name + ".json"), res, out, error);
}

}  // namespace

// Inline heights win over the height map, in the same order as ensureLoaded. With neither, the
// result is empty, since a terrain without data is a valid flat one. For a height map, the file's
// own resolution replaces the argument.
std::string Terrain::checkData(int resolution, const std::vector<float>& heights,
                               const std::string& heightmap, const std::filesystem::path& terrainDir) {
    std::string problem;
    std::vector<float> data;
    if (!heights.empty())
        validSamples(resolution, heights, problem);
    else if (!heightmap.empty())
        readNamedHeightmap(terrainDir, heightmap, resolution, data, problem);
    return problem;
}

std::string Terrain::checkHeightmapFile(const std::filesystem::path& file) {
    std::string problem;
    int res = 0;
    std::vector<float> data;
    readHeightmap(file, res, data, problem);
    return problem;
}

// Const with mutable members, so that queries can load on first use.
bool Terrain::ensureLoaded(std::string* error) const {
    // The list is compared by address and length, not by content. Writing single heights in place
    // therefore goes unnoticed, while setHeights forces a reload.
    const Source now{resolution, heights.size(), heights.data(), heightmap};
    // A failure is remembered too: the file is not read or logged again until a field changes, but
    // each caller still gets false and the message.
    if (loaded_ && now == source_) {
        if (!loadError_.empty() && error) *error = loadError_;
        return loadError_.empty();
    }
    loaded_ = true;
    source_ = now;
    loadError_.clear();
    // Raised on failure as well, because the flat replacement is also new data to whoever compares
    // versions.
    ++dataVersion_;
    // A height map brings its own resolution, so the work is done on a copy and the designer field
    // stays as written.
    int res = resolution;
    std::vector<float> data;
    std::string problem;
    bool ok = false;
    if (!heights.empty()) {
        data = heights;
        ok = validSamples(res, data, problem);
    } else if (!heightmap.empty()) {
        const PhysicsWorld* world = gameObject().engine().service<PhysicsWorld>();
        ok = readNamedHeightmap(world ? world->terrainDir() : std::filesystem::path(), heightmap, res, data,
                                problem);
    } else {
        ok = true;
        res = 2;
        data.assign(4, 0.f);
    }
    if (!ok) {
        loadError_ = gameObject().transform().path() + ": " + problem;
        gameObject().engine().log().error(loadError_);
        // The failed load may have left partial data behind, so both the resolution and the
        // samples are reset to a flat 2 x 2 grid.
        res = 2;
        data.assign(4, 0.f);
    }
    for (float& v : data) v = std::clamp(v, 0.f, 1.f);
    resolution_ = res;
    samples_ = std::move(data);
    if (!ok && error) *error = loadError_;
    return ok;
}

void Terrain::setHeights(int newResolution, std::vector<float> newHeights) {
    resolution = newResolution;
    heights = std::move(newHeights);
    // Needed because a new list could have the old one's length and address, and would then
    // compare as unchanged.
    loaded_ = false;
}

int Terrain::samplesPerSide() const {
    ensureLoaded();
    return resolution_;
}

float Terrain::normalizedHeight(int x, int z) const {
    ensureLoaded();
    if (x < 0 || z < 0 || x >= resolution_ || z >= resolution_) return 0;
    // Rows run along +z, each holding its samples along +x: with 33 per side, sample (2, 1) is at
    // index 35.
    return samples_[static_cast<size_t>(z) * static_cast<size_t>(resolution_) + static_cast<size_t>(x)];
}

namespace {
// The cell under a point and the place inside it, on the grid of `res` samples per side.
struct Cell {
    int x = 0, z = 0;
    float u = 0, v = 0;
};
// Points off the grid are clamped to its edge, and a zero size maps everything to the first
// sample. With size.x 100 and 33 samples, localX 50 gives gx 16, so cell 16 with u 0.
Cell cellAt(float localX, float localZ, const Vec3& size, int res) {
    const float cells = static_cast<float>(res - 1);
    float gx = std::clamp(size.x != 0 ? localX / size.x * cells : 0.f, 0.f, cells);
    float gz = std::clamp(size.z != 0 ? localZ / size.z * cells : 0.f, 0.f, cells);
    Cell c;
    // The far edge belongs to the last cell, so that x + 1 stays on the grid: gx 32 of 33 samples
    // becomes cell 31 with u 1.
    c.x = std::min(static_cast<int>(gx), res - 2);
    c.z = std::min(static_cast<int>(gz), res - 2);
    c.u = gx - static_cast<float>(c.x);
    c.v = gz - static_cast<float>(c.z);
    return c;
}
}  // namespace

float Terrain::SampleHeight(const Vec3& worldPos) const {
    // Must come before resolution_ is read below, as a reload can change it.
    ensureLoaded();
    const Vec3 origin = transform().position();
    Cell c = cellAt(worldPos.x - origin.x, worldPos.z - origin.z, size, resolution_);
    float h00 = normalizedHeight(c.x, c.z), h10 = normalizedHeight(c.x + 1, c.z);
    float h01 = normalizedHeight(c.x, c.z + 1), h11 = normalizedHeight(c.x + 1, c.z + 1);
    // The diagonal u + v = 1 splits the cell, and each side is interpolated from its own three
    // corners. With h11 at 1 and the others at 0, the point u = v = 0.75 gives 1 - 0.25 - 0.25 =
    // 0.5. On the diagonal both formulas agree, so the surface has no step there.
    float h = c.u + c.v <= 1.f ? h00 + c.u * (h10 - h00) + c.v * (h01 - h00)
                               : h11 + (1.f - c.u) * (h01 - h11) + (1.f - c.v) * (h10 - h11);
    return h * size.y;
}

float Terrain::worldHeight(const Vec3& worldPos) const {
    return transform().position().y + SampleHeight(worldPos);
}

Vec3 Terrain::SampleNormal(const Vec3& worldPos) const {
    ensureLoaded();
    const Vec3 origin = transform().position();
    Cell c = cellAt(worldPos.x - origin.x, worldPos.z - origin.z, size, resolution_);
    float h00 = normalizedHeight(c.x, c.z), h10 = normalizedHeight(c.x + 1, c.z);
    float h01 = normalizedHeight(c.x, c.z + 1), h11 = normalizedHeight(c.x + 1, c.z + 1);
    // Rise across the cell along x and along z on the triangle the point is on.
    float alongX = c.u + c.v <= 1.f ? h10 - h00 : h11 - h01;
    // The slope is constant over a triangle, so the normal changes abruptly at its edges instead
    // of blending.
    float alongZ = c.u + c.v <= 1.f ? h01 - h00 : h11 - h10;
    const float cells = static_cast<float>(resolution_ - 1);
    float dx = size.x / cells, dz = size.z / cells;
    // A terrain with no width or depth has no slope to divide out, so it counts as level.
    if (dx == 0 || dz == 0) return Vec3::up();
    // The normal of a height surface is (-slope x, 1, -slope z). A rise of 0.1 with size.y 30 over
    // a cell 3.125 wide is a slope of 0.96.
    return Vec3{-alongX * size.y / dx, 1.f, -alongZ * size.y / dz}.normalized();
}

Terrain::~Terrain() {
    // The world lists terrains by raw pointer, so a destroyed one must leave the list. After an
    // earlier OnDisable, world_ is null and this does nothing.
    OnDisable();
}

void Terrain::OnEnable() {
    // Keeps a second call from listing the terrain twice.
    if (world_) return;
    world_ = engine().service<PhysicsWorld>();
    if (world_) world_->impl().terrains.push_back(this);
}

void Terrain::OnDisable() {
    if (world_) std::erase(world_->impl().terrains, this);
    world_ = nullptr;
}

}  // namespace pb

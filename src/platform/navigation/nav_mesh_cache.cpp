/*
 * Saves built nav meshes as checksummed files and reads them back with checks at each stage. key()
 * hashes the geometry, the settings and the format versions into the number that names the file
 * through fileFor(). store() has encode() lay out header and payload, replaces the file in one
 * atomic write and then trims the folder. load() reads and checks the header before the rest;
 * decode() repeats that check, compares the checksum and passes the tiles to navTileProblem().
 * encode() and decode() must handle the fields in the same order, since the file carries no field
 * names.
 */
#include "platform/navigation/nav_mesh_cache.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/navigation/nav_hasher.h"
#include "platform/navigation/nav_tile_check.h"
#include "platform/storage/atomic_file.h"

namespace pb {

namespace {

// File layout, host byte order (a file from another byte order fails the magic):
//   char[8] magic "PBNAVMSH" | u32 format | u32 Detour version | u64 key | u64 payload size |
//   u64 payload checksum | payload
// payload: f32 origin x y z | f32 tile width, height | i32 max tiles | i32 max polys |
//   u32 tile count | per tile: u32 size, bytes, zero padding to 4
constexpr char kMagic[8] = {'P', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};
// Part of both the key and the header, so raising it after a layout change gives meshes new file
// names and makes an older file fail as another format.
constexpr uint32_t kFormat = 1;
// The sum is 40 and must match what encode() writes ahead of the payload, because decode() starts
// the payload at this offset.
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 8 + 8 + 8;
// Limits on the grid a file may claim. decode() tests them before it reserves room for the tiles,
// so a bad count cannot ask for more than 4096 entries.
constexpr int kMaxTiles = 4096;
constexpr int kMaxPolys = 1 << 22;

// Appends the raw bytes of a value with no padding between values. Callers cast counts to
// fixed-width types first, so the layout does not depend on the width of int or size_t.
class Writer {
  public:
    template <class T>
    void put(const T& v) {
        const auto* p = reinterpret_cast<const char*>(&v);
        out.append(p, sizeof v);
    }
    std::string out;
};

// Walks bytes it does not own, so they must outlive it. pos_ stays at or below the size, which
// keeps the subtraction in the length tests from wrapping; a failed get() or take() leaves
// position and output as they were.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    template <class T>
    bool get(T& v) {
        if (bytes_.size() - pos_ < sizeof v) return false;
        std::memcpy(&v, bytes_.data() + pos_, sizeof v);
        pos_ += sizeof v;
        return true;
    }
    bool take(size_t n, std::string_view& out) {
        if (bytes_.size() - pos_ < n) return false;
        out = bytes_.substr(pos_, n);
        pos_ += n;
        return true;
    }
    size_t left() const { return bytes_.size() - pos_; }

  private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

// Rounds up to a multiple of 4 by adding 3 and clearing the low two bits: 5 becomes 8, and 8 stays
// 8.
size_t align4(size_t n) {
    return (n + 3) & ~size_t{3};
}

bool finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

}  // namespace

uint64_t NavMeshCache::key(const NavMeshGeometry& geometry, const NavMeshSettings& s) {
    NavHasher h;
    h.value(kFormat);
    h.value(DT_NAVMESH_VERSION);
    // The settings are gathered in plain arrays because the hash runs over raw bytes, and these
    // arrays have no padding bytes of unknown content. A new setting has to be added here, or
    // changing it would still find the file of the old mesh.
    const float f[] = {s.agentRadius,
                       s.agentHeight,
                       s.agentMaxClimb,
                       s.agentMaxSlope,
                       s.cellSize,
                       s.cellHeight,
                       s.maxEdgeLength,
                       s.maxSimplificationError,
                       s.detailSampleDistance,
                       s.detailSampleMaxError};
    h.bytes(f, sizeof f);
    const int i[] = {s.tileSize, s.minRegionArea, s.mergeRegionArea};
    h.bytes(i, sizeof i);
    h.value(geometry.hash());
    return h.digest();
}

std::filesystem::path NavMeshCache::fileFor(uint64_t key) const {
    char name[32];
    // Sixteen hex digits with leading zeros: key 31 gives 000000000000001f.bin. store() picks the
    // files it may delete by this extension.
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
    return folder_ / name;
}

std::string NavMeshCache::encode(uint64_t key, const NavMeshTiles& tiles) {
    Writer payload;
    payload.put(tiles.origin.x);
    payload.put(tiles.origin.y);
    payload.put(tiles.origin.z);
    payload.put(tiles.tileWidth);
    payload.put(tiles.tileHeight);
    payload.put(static_cast<int32_t>(tiles.maxTiles));
    payload.put(static_cast<int32_t>(tiles.maxPolys));
    payload.put(static_cast<uint32_t>(tiles.tiles.size()));
    for (const auto& t : tiles.tiles) {
        payload.put(static_cast<uint32_t>(t.size()));
        payload.out.append(reinterpret_cast<const char*>(t.data()), t.size());
        // A tile of 5 bytes is followed by 3 zeros. The size written before it stays 5, so
        // decode() can drop the padding again.
        payload.out.append(align4(t.size()) - t.size(), '\0');
    }
    NavHasher check;
    check.bytes(payload.out.data(), payload.out.size());
    Writer file;
    file.out.append(kMagic, sizeof kMagic);
    file.put(kFormat);
    file.put(static_cast<uint32_t>(DT_NAVMESH_VERSION));
    file.put(key);
    file.put(static_cast<uint64_t>(payload.out.size()));
    file.put(check.digest());
    file.out += payload.out;
    // A member of a local object is not moved on return by itself; without std::move the whole
    // file would be copied.
    return std::move(file.out);
}

namespace {
// What is wrong with a file's header for a file of `fileSize` bytes in all, or null. Checked on
// the header alone before the rest of a file is read.
const char* headerProblem(uint64_t key, std::string_view bytes, uint64_t fileSize, uint64_t& checksum) {
    if (bytes.size() < kHeaderBytes || fileSize < kHeaderBytes) return "shorter than its header";
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return "not a nav mesh cache file";
    Reader r(bytes.substr(sizeof kMagic));
    uint32_t format = 0, detour = 0;
    uint64_t fileKey = 0, payloadSize = 0;
    r.get(format);
    r.get(detour);
    r.get(fileKey);
    r.get(payloadSize);
    r.get(checksum);
    if (format != kFormat || detour != static_cast<uint32_t>(DT_NAVMESH_VERSION)) return "another format";
    if (fileKey != key) return "made for other geometry";
    // The length test at the top keeps this subtraction from wrapping. A file of 1040 bytes has to
    // claim a payload of exactly 1000.
    if (payloadSize != fileSize - kHeaderBytes) return "truncated or overlong";
    return nullptr;
}
}  // namespace

std::optional<NavMeshTiles> NavMeshCache::decode(uint64_t key, std::string_view bytes, std::string& problem) {
    auto refuse = [&](const char* why) -> std::optional<NavMeshTiles> {
        problem = why;
        return std::nullopt;
    };
    uint64_t checksum = 0;
    if (const char* why = headerProblem(key, bytes, bytes.size(), checksum)) return refuse(why);
    Reader r(bytes.substr(kHeaderBytes));
    NavHasher check;
    check.bytes(bytes.data() + kHeaderBytes, r.left());
    if (check.digest() != checksum) return refuse("checksum mismatch");

    NavMeshTiles tiles;
    int32_t maxTiles = 0, maxPolys = 0;
    uint32_t count = 0;
    if (!r.get(tiles.origin.x) || !r.get(tiles.origin.y) || !r.get(tiles.origin.z) ||
        !r.get(tiles.tileWidth) || !r.get(tiles.tileHeight) || !r.get(maxTiles) || !r.get(maxPolys) ||
        !r.get(count))
        return refuse("truncated grid");
    const float grid[] = {tiles.origin.x, tiles.origin.y, tiles.origin.z, tiles.tileWidth, tiles.tileHeight};
    // Finiteness is tested first because NaN would slip past the comparisons with zero.
    if (!finite(grid, 5) || tiles.tileWidth <= 0 || tiles.tileHeight <= 0) return refuse("grid not finite");
    if (maxTiles < 1 || maxTiles > kMaxTiles || maxPolys < 1 || maxPolys > kMaxPolys ||
        count > static_cast<uint32_t>(maxTiles))
        return refuse("grid out of range");
    tiles.maxTiles = maxTiles;
    tiles.maxPolys = maxPolys;
    tiles.tiles.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        std::string_view data;
        if (!r.get(size) || !r.take(align4(size), data)) return refuse("truncated tile");
        // Copied into its own buffer: Detour reads the tile through aligned struct pointers.
        std::vector<unsigned char> tile(data.begin(), data.begin() + size);
        if (std::string why = navTileProblem(tile, maxPolys); !why.empty()) {
            problem = why;
            return std::nullopt;
        }
        tiles.tiles.push_back(std::move(tile));
    }
    if (r.left() != 0) return refuse("data after the last tile");
    return tiles;
}

std::optional<NavMeshTiles> NavMeshCache::load(uint64_t key, std::string& problem) const {
    problem.clear();
    if (!enabled()) return std::nullopt;
    const auto path = fileFor(key);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        problem = ec ? "unreadable" : "too large";
        return std::nullopt;
    }
    // The header is read and checked first: a foreign or mislabelled file costs 40 bytes, not
    // its whole size in memory.
    std::ifstream in(path, std::ios::binary);
    // A file shorter than the header gives a shorter buffer here, and headerProblem() then refuses
    // it by its length.
    std::string bytes(static_cast<size_t>(std::min<uintmax_t>(size, kHeaderBytes)), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        problem = "unreadable";
        return std::nullopt;
    }
    uint64_t checksum = 0;
    if (const char* why = headerProblem(key, bytes, size, checksum)) {
        problem = why;
        return std::nullopt;
    }
    bytes.resize(static_cast<size_t>(size));
    if (!in.read(bytes.data() + kHeaderBytes, static_cast<std::streamsize>(size - kHeaderBytes))) {
        problem = "unreadable";
        return std::nullopt;
    }
    return decode(key, bytes, problem);
}

std::string NavMeshCache::store(uint64_t key, const NavMeshTiles& tiles) const {
    if (!enabled()) return {};
    try {
        std::filesystem::create_directories(folder_);
        atomicWriteFile(fileFor(key), encode(key, tiles));
    } catch (const std::exception& e) {
        return e.what();
    }
    // Each changed world leaves its old mesh behind; keep the newest few.
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".bin")
            files.emplace_back(entry.last_write_time(ec), entry.path());
    if (files.size() > kMaxFiles) {
        // Pairs compare by write time first, so the oldest files lead. With 18 files and a limit
        // of 16, indexes 0 and 1 are removed, but the file just written is spared even if its time
        // stamp sorts it among them.
        std::sort(files.begin(), files.end());
        for (size_t i = 0; i + kMaxFiles < files.size(); ++i)
            if (files[i].second != fileFor(key)) std::filesystem::remove(files[i].second, ec);
    }
    return {};
}

}  // namespace pb

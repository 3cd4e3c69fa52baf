// Nav-mesh cache files. The input is a whole file: it is decoded as it stands (the header
// checks), then again with its key, length and checksum made to agree so the tile checks see
// every mutation. Tiles that are accepted are handed to Detour and queried as the navigation
// world would, since accepting a tile Detour cannot walk safely is the fault that matters.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/navigation/nav_hasher.h"
#include "platform/navigation/nav_mesh_cache.h"

namespace {

constexpr size_t kKeyAt = 16, kSizeAt = 24, kSumAt = 32, kHeaderBytes = 40;

void exercise(const pb::NavMeshTiles& tiles) {
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshParams params{};
    params.orig[0] = tiles.origin.x;
    params.orig[1] = tiles.origin.y;
    params.orig[2] = tiles.origin.z;
    params.tileWidth = tiles.tileWidth;
    params.tileHeight = tiles.tileHeight;
    params.maxTiles = tiles.maxTiles;
    params.maxPolys = tiles.maxPolys;
    if (dtStatusFailed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        return;
    }
    for (const auto& t : tiles.tiles) {
        auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.size()), DT_ALLOC_PERM));
        std::memcpy(copy, t.data(), t.size());
        if (dtStatusFailed(mesh->addTile(copy, static_cast<int>(t.size()), DT_TILE_FREE_DATA, 0, nullptr)))
            dtFree(copy);
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (dtStatusSucceed(query->init(mesh, 2048))) {
        dtQueryFilter filter;
        const float extents[3] = {50, 50, 50};
        const dtNavMesh& m = *mesh;
        for (int i = 0; i < m.getMaxTiles(); ++i) {
            const dtMeshTile* tile = m.getTile(i);
            if (!tile || !tile->header) continue;
            const float* lo = tile->header->bmin;
            const float* hi = tile->header->bmax;
            const float a[3] = {lo[0], lo[1], lo[2]};
            const float b[3] = {hi[0], hi[1], hi[2]};
            const float mid[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
            dtPolyRef start = 0, end = 0;
            float startPt[3], endPt[3];
            query->findNearestPoly(a, extents, &filter, &start, startPt);
            query->findNearestPoly(b, extents, &filter, &end, endPt);
            if (!start || !end) continue;
            dtPolyRef path[64];
            int count = 0;
            query->findPath(start, end, startPt, endPt, &filter, path, &count, 64);
            if (count > 0) {
                float straight[64 * 3];
                int straightCount = 0;
                query->findStraightPath(startPt, endPt, path, count, straight, nullptr, nullptr,
                                        &straightCount, 64);
            }
            float t = 0, normal[3];
            query->raycast(start, startPt, endPt, &filter, &t, normal, path, &count, 64);
            float closest[3];
            query->closestPointOnPoly(start, mid, closest, nullptr);
            float h = 0;
            query->getPolyHeight(start, mid, &h);
            break;  // one tile's queries reach the others through the links
        }
    }
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

void decodeAndUse(uint64_t key, const std::string& bytes) {
    std::string problem;
    if (auto tiles = pb::NavMeshCache::decode(key, bytes, problem)) exercise(*tiles);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    uint64_t key = 0;
    if (size >= kHeaderBytes) std::memcpy(&key, data + kKeyAt, sizeof key);
    decodeAndUse(key, bytes);
    if (size < kHeaderBytes) return 0;
    const uint64_t payload = size - kHeaderBytes;
    pb::NavHasher check;
    check.bytes(bytes.data() + kHeaderBytes, payload);
    const uint64_t sum = check.digest();
    std::memcpy(bytes.data() + kSizeAt, &payload, sizeof payload);
    std::memcpy(bytes.data() + kSumAt, &sum, sizeof sum);
    decodeAndUse(key, bytes);
    return 0;
}

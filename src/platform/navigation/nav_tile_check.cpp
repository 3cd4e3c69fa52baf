#include "platform/navigation/nav_tile_check.h"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace pb {

namespace {

constexpr int kMaxCount = 1 << 22;  // any per-tile count; keeps the size arithmetic far from overflow
constexpr float kMaxCoordinate = 1e6f;
constexpr float kBoundsSlack = 1.f;
// The boundary flag of each of a detail triangle's three edges, two bits apiece.
constexpr unsigned char kAnyBoundaryEdge = 0x01 | 0x04 | 0x10;

// Rounds up to a multiple of 4, as Detour pads each array of a tile: 5 becomes 8, and 8 stays 8.
size_t align4(size_t n) {
    return (n + 3) & ~size_t{3};
}

// The tile's arrays, copied out one element at a time: the bytes need not be aligned for them.
class TileView {
  public:
    // Detour lays a tile out in this order: header, vertices, polygons, links, detail meshes,
    // detail vertices, detail triangles, bounding volume nodes. The counts must already be known
    // to be non-negative and bounded; a negative one would wrap when cast to size_t.
    TileView(const unsigned char* base, const dtMeshHeader& h) : base_(base) {
        auto size = [](int n, size_t each) { return align4(static_cast<size_t>(n) * each); };
        verts_ = align4(sizeof(dtMeshHeader));
        polys_ = verts_ + size(h.vertCount, sizeof(float) * 3);
        detail_ = polys_ + size(h.polyCount, sizeof(dtPoly)) + size(h.maxLinkCount, sizeof(dtLink));
        detailVerts_ = detail_ + size(h.detailMeshCount, sizeof(dtPolyDetail));
        detailTris_ = detailVerts_ + size(h.detailVertCount, sizeof(float) * 3);
        bv_ = detailTris_ + size(h.detailTriCount, 4);
        end_ = bv_ + size(h.bvNodeCount, sizeof(dtBVNode));
    }
    size_t end() const { return end_; }
    dtPoly poly(int i) const { return read<dtPoly>(polys_, i); }
    dtPolyDetail detail(int i) const { return read<dtPolyDetail>(detail_, i); }
    dtBVNode bvNode(int i) const { return read<dtBVNode>(bv_, i); }
    float vertex(int i, int axis) const { return read<float>(verts_, i * 3 + axis); }
    float detailVertex(int i, int axis) const { return read<float>(detailVerts_, i * 3 + axis); }
    // Four bytes per triangle: three vertex numbers, then the edge flags. Single bytes need no
    // alignment, so a pointer is enough.
    const unsigned char* detailTri(size_t i) const { return base_ + detailTris_ + i * 4; }

  private:
    template <class T>
    T read(size_t offset, int index) const {
        T v;
        std::memcpy(&v, base_ + offset + static_cast<size_t>(index) * sizeof(T), sizeof v);
        return v;
    }
    const unsigned char* base_;
    size_t verts_, polys_, detail_, detailVerts_, detailTris_, bv_, end_;
};

// Turn of the corner at b, seen from above.
float turn(const TileView& t, int a, int b, int c) {
    // A 2D cross product in x and z: corners (0,0), (1,0), (1,1) give 1, the same corners in
    // reverse give -1, and three in a line give 0.
    const float abx = t.vertex(b, 0) - t.vertex(a, 0), abz = t.vertex(b, 2) - t.vertex(a, 2);
    const float bcx = t.vertex(c, 0) - t.vertex(b, 0), bcz = t.vertex(c, 2) - t.vertex(b, 2);
    return abx * bcz - abz * bcx;
}

}  // namespace

std::string navTileProblem(const std::vector<unsigned char>& data, int maxPolys) {
    if (data.size() < sizeof(dtMeshHeader)) return "tile shorter than its header";
    dtMeshHeader h;
    std::memcpy(&h, data.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "tile of another format";
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    for (int c : counts)
        if (c < 0 || c > kMaxCount) return "tile count out of range";
    if (h.polyCount < 1 || h.polyCount > maxPolys || h.maxLinkCount < 1)
        return "tile without polygons or links";
    // Our builder makes no off-mesh links; a tile that claims some is not ours.
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount || h.detailMeshCount != h.polyCount)
        return "tile layout not ours";
    for (int a = 0; a < 3; ++a)
        if (!(std::fabs(h.bmin[a]) <= kMaxCoordinate && std::fabs(h.bmax[a]) <= kMaxCoordinate &&
              h.bmin[a] <= h.bmax[a]))
            return "tile bounds out of range";
    if (!std::isfinite(h.bvQuantFactor) || !std::isfinite(h.walkableClimb) ||
        !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius))
        return "tile parameters not finite";
    const TileView t(data.data(), h);
    if (t.end() != data.size()) return "tile size does not match its counts";

    // Far-off vertices make Detour's squared distances overflow to infinity, and a search that
    // finds no edge nearer than infinity dereferences nothing.
    auto inBounds = [&](float c, int axis) {
        return c >= h.bmin[axis] - kBoundsSlack && c <= h.bmax[axis] + kBoundsSlack;
    };
    for (int i = 0; i < h.vertCount; ++i)
        for (int a = 0; a < 3; ++a)
            if (!inBounds(t.vertex(i, a), a)) return "vertex outside its tile";
    for (int i = 0; i < h.detailVertCount; ++i)
        for (int a = 0; a < 3; ++a)
            if (!inBounds(t.detailVertex(i, a), a)) return "detail vertex outside its tile";

    float winding = 0;  // the sign every polygon's corners turn with
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly p = t.poly(i);
        const int n = p.vertCount;
        if (p.getType() != DT_POLYTYPE_GROUND || n < 3 || n > DT_VERTS_PER_POLYGON)
            return "polygon malformed";
        for (int j = 0; j < n; ++j)
            if (p.verts[j] >= h.vertCount) return "polygon vertex out of range";
        bool bends = false;
        for (int j = 0; j < n; ++j) {
            const float c = turn(t, p.verts[j], p.verts[(j + 1) % n], p.verts[(j + 2) % n]);
            if (c == 0) continue;
            if (winding == 0) winding = c;
            if ((c > 0) != (winding > 0)) return "polygon not convex";
            bends = true;
        }
        if (!bends) return "polygon without area";
        for (int j = 0; j < n; ++j) {
            const unsigned short nei = p.neis[j];
            if (nei == 0) continue;
            if (nei & DT_EXT_LINK) {
                if ((nei & 0xff) > 7) return "polygon border side out of range";
                continue;
            }
            if (nei - 1 >= h.polyCount) return "polygon neighbour out of range";
            // The neighbour has the same edge, the other way round, and points back.
            const dtPoly q = t.poly(nei - 1);
            // The neighbour may come later in the tile, so its own shape is not checked yet.
            if (q.vertCount < 3 || q.vertCount > DT_VERTS_PER_POLYGON) return "polygon malformed";
            const unsigned short va = p.verts[j], vb = p.verts[(j + 1) % n];
            bool back = false;
            for (int k = 0; k < q.vertCount && !back; ++k)
                back = q.verts[k] == vb && q.verts[(k + 1) % q.vertCount] == va && q.neis[k] == i + 1;
            if (!back) return "polygon neighbours disagree";
        }
        const dtPolyDetail d = t.detail(i);
        if (static_cast<size_t>(d.vertBase) + d.vertCount > static_cast<size_t>(h.detailVertCount) ||
            static_cast<size_t>(d.triBase) + d.triCount > static_cast<size_t>(h.detailTriCount))
            return "detail mesh out of range";
        // Detour's closest-point search takes the nearest boundary edge of these triangles and
        // dereferences it unchecked: a polygon needs at least one.
        bool boundary = false;
        for (unsigned k = 0; k < d.triCount; ++k) {
            const unsigned char* tri = t.detailTri(static_cast<size_t>(d.triBase) + k);
            for (int c = 0; c < 3; ++c)
                if (tri[c] >= n + d.vertCount) return "detail triangle out of range";
            boundary |= (tri[3] & kAnyBoundaryEdge) != 0;
        }
        if (!boundary) return "polygon without a boundary edge";
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const dtBVNode node = t.bvNode(i);
        if (node.i >= h.polyCount || node.i == INT32_MIN) return "bounding volume node out of range";
    }
    return {};
}

}  // namespace pb

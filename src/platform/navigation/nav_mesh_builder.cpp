/*
 * Turns world triangles and boxes into Detour tiles by running Recast once per tile. build()
 * checks the settings, flattens the geometry into one Prepared, chooses a tile grid and sorts
 * triangle and box indices into a bucket per tile. Worker threads then claim tile indices from an
 * atomic counter and call buildTile(), reading the shared input and each writing only the result
 * slot of the tile it claimed. After the join the results are gathered in index order, so which
 * thread built a tile leaves no trace in the output. A tile that fails becomes a warning, while
 * bad settings or an oversized world end the build with an error.
 */
#include "platform/navigation/nav_mesh_builder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace pb {

namespace {

// Detour's 32-bit polygon references leave 22 bits for tile and polygon indices together.
constexpr int kRefIndexBits = 22;
// 4096 tiles take 12 of the 22 bits, which still leaves 10 bits, or 1024 polygons, for each tile
// of the largest grid.
constexpr int kMaxTiles = 4096;

// Recast objects must go back through their own rcFree function, not delete. With these deleters
// in a unique_ptr, every early return in buildTile() releases what it had allocated.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

struct Point2 {
    float x, z;
};

// Twice the signed area of the triangle o, a, b: positive when the turn runs from +x towards +z.
// For o (0,0), a (1,0), b (0,1) it is 1. The hull and the inside test both rely on this sign.
float cross2(const Point2& o, const Point2& a, const Point2& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// Monotone chain: the footprint of a box seen from above.
std::vector<Point2> convexHull(std::vector<Point2> pts) {
    // The chain needs the points ordered by x, then z; the order also puts equal points side by
    // side, where the turn test can drop them.
    std::sort(pts.begin(), pts.end(),
              [](const Point2& a, const Point2& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    std::vector<Point2> hull(pts.size() * 2);
    size_t k = 0;
    // First chain, from the smallest point to the largest. Popping on <= 0 removes collinear and
    // repeated points as well as wrong turns, so the eight corners of an upright box, which
    // coincide in pairs from above, leave four.
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross2(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // Second chain, back to the smallest point. The largest is already in the hull, so the walk
    // starts one before it, and t stops the pops from eating into the first chain.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross2(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    // The second chain ends on the point the first one began with, so the last entry is a repeat
    // and is cut off.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// Needs the counter-clockwise order convexHull() gives: a point is outside as soon as it lies to
// the negative side of one edge. Points exactly on an edge count as inside, and a footprint with
// fewer than three corners contains nothing.
bool insideConvex(const std::vector<Point2>& poly, float x, float z) {
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
        if (cross2(poly[i], poly[(i + 1) % n], {x, z}) < 0) return false;
    return n >= 3;
}

// A box as the tiles see it: its footprint and height range, whether its columns are filled
// solid (upright boxes only: filling a tilted box would flatten it), and whether it is carved out
// of the walkable area.
struct BoxVolume {
    std::vector<Point2> footprint;  // counter-clockwise
    float ymin, ymax;
    float minX, maxX, minZ, maxZ;
    // RC_NULL_AREA here marks a box that buildTile() carves out.
    unsigned char area;
    bool fill;
};

// The whole input in the flat arrays Recast takes: three floats per vertex, three indices per
// triangle, one area per triangle. The world's own triangles come first, then twelve for each box.
// It is const once build() has it, so the workers read it without a lock.
struct Prepared {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<BoxVolume> boxes;
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
};

// The upward share of the unit normal is the cosine of the slope, so it is compared with the
// cosine of the steepest slope allowed. With a 45 degree limit minUp is about 0.707: a 30 degree
// ramp gives 0.866 and keeps its area, a 60 degree one gives 0.5 and loses it. The absolute value
// makes winding irrelevant, so a face pointing down passes too unless the caller rules it out.
unsigned char faceArea(const Vec3& a, const Vec3& b, const Vec3& c, int area, float minUp) {
    if (area == kNavAreaNotWalkable) return RC_NULL_AREA;
    const Vec3 n = cross(b - a, c - a);
    const float len = n.length();
    // A triangle with no area has no normal to measure and would divide by zero below.
    if (len < 1e-12f) return RC_NULL_AREA;
    return std::fabs(n.y) / len >= minUp ? static_cast<unsigned char>(area) : RC_NULL_AREA;
}

// Each triangle gets three vertices of its own, so base is simply the vertex count before the
// insert.
void addTri(Prepared& p, const Vec3& a, const Vec3& b, const Vec3& c, unsigned char area) {
    const int base = static_cast<int>(p.verts.size() / 3);
    for (const Vec3* v : {&a, &b, &c}) p.verts.insert(p.verts.end(), {v->x, v->y, v->z});
    p.tris.insert(p.tris.end(), {base, base + 1, base + 2});
    p.areas.push_back(area);
}

// Boxes end up in the result twice: as triangles, so their surfaces are rasterized like any other,
// and as a BoxVolume for filling and carving. Triangles that fail the slope test stay in with a
// null area, because they must still block the space they occupy.
Prepared prepare(const NavMeshGeometry& g, const NavMeshSettings& s) {
    Prepared p;
    const float minUp = std::cos(s.agentMaxSlope * kDeg2Rad);
    p.verts.reserve(g.vertices.size() * 3);
    for (const Vec3& v : g.vertices) p.verts.insert(p.verts.end(), {v.x, v.y, v.z});
    p.tris = g.indices;
    p.areas.reserve(g.areas.size());
    for (size_t t = 0; t < g.areas.size(); ++t) {
        const Vec3& a = g.vertices[static_cast<size_t>(g.indices[t * 3])];
        const Vec3& b = g.vertices[static_cast<size_t>(g.indices[t * 3 + 1])];
        const Vec3& c = g.vertices[static_cast<size_t>(g.indices[t * 3 + 2])];
        p.areas.push_back(faceArea(a, b, c, g.areas[t], minUp));
    }
    for (const NavBox& box : g.boxes) {
        const std::vector<Vec3> k = box.corners();
        // Faces as corner-bit quads: the bit that is fixed, then the two that vary.
        static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
        // Row for row the outward direction of the faces above. Both tables rely on corners()
        // numbering the corners with bit 0 for x, bit 1 for y and bit 2 for z.
        static constexpr float kNormalsLocal[6][3] = {{-1, 0, 0}, {1, 0, 0},  {0, -1, 0},
                                                      {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};
        for (int f = 0; f < 6; ++f) {
            // The direction cannot be read from the corners: opposite faces list theirs in the
            // same pattern, so their windings disagree about which side is out.
            const Vec3 outward =
                box.rotation * Vec3{kNormalsLocal[f][0], kNormalsLocal[f][1], kNormalsLocal[f][2]};
            const Vec3 &a = k[kFaces[f][0]], &b = k[kFaces[f][1]], &c = k[kFaces[f][2]], &d = k[kFaces[f][3]];
            // An underside is never a floor, or a tilted box would have a walkable inside.
            const unsigned char area = outward.y < 0 ? RC_NULL_AREA : faceArea(a, b, c, box.area, minUp);
            // The corners run around the face, so cutting along a to c gives two triangles that
            // cover it exactly.
            addTri(p, a, b, c, area);
            addTri(p, a, c, d, area);
        }
        BoxVolume v;
        std::vector<Point2> pts;
        v.ymin = v.ymax = k[0].y;
        for (const Vec3& c : k) {
            pts.push_back({c.x, c.z});
            v.ymin = std::min(v.ymin, c.y);
            v.ymax = std::max(v.ymax, c.y);
        }
        // convexHull() sorts its own copy; pts is still needed for the bounds below.
        v.footprint = convexHull(pts);
        v.minX = v.maxX = pts[0].x;
        v.minZ = v.maxZ = pts[0].z;
        for (const Point2& q : pts) {
            v.minX = std::min(v.minX, q.x);
            v.maxX = std::max(v.maxX, q.x);
            v.minZ = std::min(v.minZ, q.z);
            v.maxZ = std::max(v.maxZ, q.z);
        }
        v.area = box.area == kNavAreaNotWalkable ? RC_NULL_AREA : static_cast<unsigned char>(box.area);
        // 0.9999 is the cosine of about 0.8 degrees. Turning about the vertical axis does not
        // affect the test, and a box standing on its head passes as well.
        v.fill = std::fabs((box.rotation * Vec3::up()).y) > 0.9999f;
        p.boxes.push_back(std::move(v));
    }
    // Box corners are already among the vertices, so these bounds cover boxes too. They fix the
    // origin of the tile grid and the height range shared by all tiles.
    if (!p.verts.empty()) {
        p.bmin[0] = p.bmax[0] = p.verts[0];
        p.bmin[1] = p.bmax[1] = p.verts[1];
        p.bmin[2] = p.bmax[2] = p.verts[2];
        for (size_t i = 0; i < p.verts.size(); i += 3)
            for (int a = 0; a < 3; ++a) {
                p.bmin[a] = std::min(p.bmin[a], p.verts[i + static_cast<size_t>(a)]);
                p.bmax[a] = std::max(p.bmax[a], p.verts[i + static_cast<size_t>(a)]);
            }
    }
    return p;
}

// width and height count tiles, tileSize and borderSize count cells, and tileWorld is the tile's
// edge in world units without the border. base holds the settings common to all tiles; buildTile()
// copies it and fills in the bounds.
struct Grid {
    int width = 0, height = 0, tileSize = 0, borderSize = 0;
    float tileWorld = 0;
    rcConfig base{};
};

// Both members empty means the tile has nothing walkable, which is not a failure.
struct TileResult {
    std::vector<unsigned char> data;
    std::string warning;
};

// Rasterized faces are only a shell. Filling the columns between them removes any floor that runs
// through the inside of the box, such as the ground under a sunken crate, which might otherwise
// pass as a room.
void fillBoxColumns(rcContext& ctx, rcHeightfield& hf, const BoxVolume& box, int mergeThreshold) {
    const float cs = hf.cs, ch = hf.ch;
    // The cell range is cut to this tile's field. A box wholly outside it gives a first index
    // above the last, and the loops do nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor((box.minX - hf.bmin[0]) / cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((box.maxX - hf.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((box.minZ - hf.bmin[2]) / cs)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((box.maxZ - hf.bmin[2]) / cs)));
    // Bottom rounds down and top rounds up so the span covers the box. With ch 0.2, a box from 0.5
    // to 1.1 above the field's floor gets cells 2 to 6.
    const int smin =
        std::clamp(static_cast<int>(std::floor((box.ymin - hf.bmin[1]) / ch)), 0, RC_SPAN_MAX_HEIGHT);
    // The lower limit of smin + 1 gives a box without height a span one cell thick.
    const int smax =
        std::clamp(static_cast<int>(std::ceil((box.ymax - hf.bmin[1]) / ch)), smin + 1, RC_SPAN_MAX_HEIGHT);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            // A cell is filled when its centre lies in the footprint; the faces rasterized earlier
            // cover the cells the box merely touches.
            const float cx = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs;
            const float cz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs;
            if (insideConvex(box.footprint, cx, cz))
                rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin),
                          static_cast<unsigned short>(smax), box.area, mergeThreshold);
        }
}

// Runs the Recast stages for one tile, ty counting along z. triList and boxList hold indices into
// p. Several threads run this at once, so it changes nothing but its own locals. A stage that
// fails returns a warning and no data.
TileResult buildTile(int tx, int ty, const Prepared& p, const std::vector<int>& triList,
                     const std::vector<int>& boxList, const Grid& grid, const NavMeshSettings& s) {
    TileResult out;
    // Logging and timers are off, and each tile has its own context, so threads share none.
    rcContext ctx(false);
    rcConfig cfg = grid.base;
    const float border = static_cast<float>(grid.borderSize) * cfg.cs;
    // The bounds reach one border beyond the tile on each side. With 64 cells of 0.25 and a border
    // of 5 cells, tile 1 spans 16 to 32 and is built from 14.75 to 33.25, which is the 74 cells of
    // cfg.width.
    cfg.bmin[0] = p.bmin[0] + static_cast<float>(tx) * grid.tileWorld - border;
    cfg.bmin[1] = p.bmin[1];
    cfg.bmin[2] = p.bmin[2] + static_cast<float>(ty) * grid.tileWorld - border;
    cfg.bmax[0] = p.bmin[0] + static_cast<float>(tx + 1) * grid.tileWorld + border;
    cfg.bmax[1] = p.bmax[1];
    cfg.bmax[2] = p.bmin[2] + static_cast<float>(ty + 1) * grid.tileWorld + border;

    std::unique_ptr<rcHeightfield, HeightfieldFree> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        out.warning = "out of memory";
        return out;
    }
    // Only the indices are gathered per tile; they still point into the full vertex array, which
    // is passed whole.
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    tris.reserve(triList.size() * 3);
    areas.reserve(triList.size());
    for (int t : triList) {
        const auto i = static_cast<size_t>(t);
        tris.insert(tris.end(), {p.tris[i * 3], p.tris[i * 3 + 1], p.tris[i * 3 + 2]});
        areas.push_back(p.areas[i]);
    }
    if (!tris.empty() &&
        !rcRasterizeTriangles(&ctx, p.verts.data(), static_cast<int>(p.verts.size() / 3), tris.data(),
                              areas.data(), static_cast<int>(areas.size()), *hf, cfg.walkableClimb)) {
        out.warning = "could not rasterize";
        return out;
    }
    for (int b : boxList)
        if (p.boxes[static_cast<size_t>(b)].fill)
            fillBoxColumns(ctx, *hf, p.boxes[static_cast<size_t>(b)], cfg.walkableClimb);

    // The filters need every span in place. The first can make an unwalkable span walkable when it
    // is a small step up from a walkable one, so it runs before the other two, which only take
    // away ledges and places with too little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
        out.warning = "out of memory";
        return out;
    }
    // The compact field holds all that later stages need, so the larger one is released before
    // they allocate.
    hf.reset();
    // Obstacles are carved before the erosion, so agents keep their radius from them too, and
    // after the filters, which would let a low obstacle be stepped over.
    for (int b : boxList) {
        const BoxVolume& box = p.boxes[static_cast<size_t>(b)];
        if (box.area != RC_NULL_AREA) continue;
        std::vector<float> poly;
        // The zero height is a filler: the vertical range is passed separately below.
        for (const Point2& q : box.footprint) poly.insert(poly.end(), {q.x, 0.f, q.z});
        // The range starts one climb below the box, so a floor just under it is cut as well, and
        // ends a cell above, because voxel tops round up. With a climb of 0.4 and ch 0.2, a box
        // from 1.0 to 2.0 carves 0.6 to 2.2. A tilted box is carved over its whole footprint and
        // height range.
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(box.footprint.size()),
                             box.ymin - s.agentMaxClimb, box.ymax + cfg.ch, RC_NULL_AREA, *chf);
    }
    // Order matters: erosion pulls the area back from walls by the agent's radius, the distance
    // field measures what is left, and the regions grow from that field. The border cells are kept
    // out of the regions here.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        out.warning = "could not build regions";
        return out;
    }
    std::unique_ptr<rcContourSet, ContoursFree> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        out.warning = "could not build contours";
        return out;
    }
    // No contours means no walkable ground in this tile, so it returns empty without a warning.
    if (cset->nconts == 0) return out;
    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        out.warning = "could not build polygons";
        return out;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        out.warning = "could not build the detail mesh";
        return out;
    }
    if (pmesh->npolys == 0) return out;
    // Detour's vertex indices are 16 bits wide and it refuses such a tile itself; testing here
    // lets the warning name the cause.
    if (pmesh->nverts >= 0xffff) {
        out.warning = "too many vertices in one tile; use a smaller tile size";
        return out;
    }
    // Detour's query filters test polygon flags, so each polygon's area is turned into flags a
    // filter can include or exclude.
    std::vector<unsigned short> flags(static_cast<size_t>(pmesh->npolys));
    for (int i = 0; i < pmesh->npolys; ++i) {
        const int area = pmesh->areas[i];
        flags[static_cast<size_t>(i)] = static_cast<unsigned short>(navAreaMask(area));
    }

    dtNavMeshCreateParams params;
    // Zeroed fields also mean no off-mesh connections. The pointers set below are borrowed, so
    // flags, pmesh and dmesh must live until dtCreateNavMeshData() returns.
    std::memset(&params, 0, sizeof params);
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = flags.data();
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // Recast has already taken the border off these bounds, so they are those of the tile proper.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    // Voxel tops lie up to one cell height above the surface they stand for (a span's top is
    // rounded up); half a cell down centres that error on the real ground.
    const float drop = cfg.ch * 0.5f;
    // Polygon vertices are stored as cell counts from bmin and move along with it; detail vertices
    // are absolute and have to be shifted one by one.
    params.bmin[1] -= drop;
    params.bmax[1] -= drop;
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= drop;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        out.warning = "could not create the Detour tile";
        return out;
    }
    // The buffer belongs to Detour's allocator, so it is copied out and returned through dtFree().
    out.data.assign(data, data + size);
    dtFree(data);
    return out;
}

}  // namespace

NavMeshBuilder::NavMeshBuilder(const NavMeshSettings& settings, int threads)
    : settings_(settings), threads_(threads) {}

NavBuildOutput NavMeshBuilder::build(const NavMeshGeometry& geometry) const {
    NavBuildOutput out;
    const NavMeshSettings& s = settings_;
    if (std::string problem = s.problem(); !problem.empty()) {
        out.error = "navigation settings: " + problem;
        return out;
    }
    if (geometry.walkableEmpty()) return out;
    const Prepared p = prepare(geometry, s);

    Grid grid;
    rcConfig& c = grid.base;
    c.cs = s.cellSize;
    c.ch = s.cellHeight;
    c.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding always goes against the agent: height and radius up, climb down. With ch 0.2, a
    // height of 1.7 becomes 9 cells and a climb of 0.5 becomes 2.
    c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
    c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / c.ch));
    c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
    c.maxEdgeLen = static_cast<int>(s.maxEdgeLength / c.cs);
    c.maxSimplificationError = s.maxSimplificationError;
    // The settings give the side of a square in cells and Recast wants its area: 8 becomes 64.
    c.minRegionArea = s.minRegionArea * s.minRegionArea;
    c.mergeRegionArea = s.mergeRegionArea * s.mergeRegionArea;
    c.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Zero switches height sampling off; otherwise the setting counts cells, so 6 with cells of
    // 0.3 samples every 1.8 units.
    c.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : c.cs * s.detailSampleDistance;
    c.detailSampleMaxError = c.ch * s.detailSampleMaxError;
    // The border must be wider than the erosion, so that walls just across a tile edge shrink the
    // area alike in both neighbours.
    grid.borderSize = c.walkableRadius + 3;

    // At least one cell, or a world with no extent along an axis would get a grid of zero tiles.
    const float extentX = std::max(p.bmax[0] - p.bmin[0], c.cs);
    const float extentZ = std::max(p.bmax[2] - p.bmin[2], c.cs);
    grid.tileSize = s.tileSize;
    // Doubles the tile size until the count fits. A world of 2000 by 2000 with 64 cells of 0.25
    // needs 125 x 125 = 15625 tiles; at 128 cells it needs 63 x 63 = 3969 and passes. The product
    // is taken in 64 bits so that it cannot overflow.
    for (;;) {
        grid.tileWorld = static_cast<float>(grid.tileSize) * c.cs;
        grid.width = static_cast<int>(std::ceil(extentX / grid.tileWorld));
        grid.height = static_cast<int>(std::ceil(extentZ / grid.tileWorld));
        if (static_cast<long long>(grid.width) * grid.height <= kMaxTiles) break;
        if (grid.tileSize >= 1024) {
            out.error = "the walkable world is too large for the cell size";
            return out;
        }
        grid.tileSize *= 2;
    }
    // Filled in only now, because the loop may have enlarged the tiles.
    c.tileSize = grid.tileSize;
    c.borderSize = grid.borderSize;
    c.width = c.height = grid.tileSize + grid.borderSize * 2;

    const int tileCount = grid.width * grid.height;
    std::vector<std::vector<int>> triBuckets(static_cast<size_t>(tileCount));
    std::vector<std::vector<int>> boxBuckets(static_cast<size_t>(tileCount));
    const float border = static_cast<float>(grid.borderSize) * c.cs;
    // Widened by the border, since a tile also needs what lies just outside it. With tiles of 16
    // and a border of 1.25, a triangle from 15 to 15.5 goes to tiles 0 and 1. Clamping keeps the
    // world's outer edge in the last tile.
    auto tileRange = [&](float lo, float hi, float origin, int count, int& a, int& b) {
        a = std::clamp(static_cast<int>(std::floor((lo - border - origin) / grid.tileWorld)), 0, count - 1);
        b = std::clamp(static_cast<int>(std::floor((hi + border - origin) / grid.tileWorld)), 0, count - 1);
    };
    // Goes by the bounding rectangle, so a long diagonal triangle is also listed for tiles it
    // misses; rasterizing clips it away there. Index 0 is x and 1 is z. Buckets fill in ascending
    // order, which fixes the order of rasterizing.
    for (size_t t = 0; t < p.areas.size(); ++t) {
        float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
        for (int k = 0; k < 3; ++k) {
            const size_t v = static_cast<size_t>(p.tris[t * 3 + static_cast<size_t>(k)]) * 3;
            lo[0] = std::min(lo[0], p.verts[v]);
            hi[0] = std::max(hi[0], p.verts[v]);
            lo[1] = std::min(lo[1], p.verts[v + 2]);
            hi[1] = std::max(hi[1], p.verts[v + 2]);
        }
        int x0, x1, z0, z1;
        tileRange(lo[0], hi[0], p.bmin[0], grid.width, x0, x1);
        tileRange(lo[1], hi[1], p.bmin[2], grid.height, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                triBuckets[static_cast<size_t>(z * grid.width + x)].push_back(static_cast<int>(t));
    }
    for (size_t b = 0; b < p.boxes.size(); ++b) {
        const BoxVolume& box = p.boxes[b];
        int x0, x1, z0, z1;
        tileRange(box.minX, box.maxX, p.bmin[0], grid.width, x0, x1);
        tileRange(box.minZ, box.maxZ, p.bmin[2], grid.height, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                boxBuckets[static_cast<size_t>(z * grid.width + x)].push_back(static_cast<int>(b));
    }

    // Sized before the threads start and never resized while they run, so each can write its slot
    // without a lock.
    std::vector<TileResult> results(static_cast<size_t>(tileCount));
    std::atomic<int> next{0};
    auto work = [&] {
        // The atomic increment hands each index to exactly one worker, and a worker stuck on a
        // heavy tile does not hold up the rest.
        for (int i = next++; i < tileCount; i = next++) {
            const auto at = static_cast<size_t>(i);
            if (triBuckets[at].empty()) continue;
            // An exception that leaves a thread function ends the program, so running out of
            // memory is turned into a warning for this tile.
            try {
                results[at] =
                    buildTile(i % grid.width, i / grid.width, p, triBuckets[at], boxBuckets[at], grid, s);
            } catch (const std::bad_alloc&) {
                results[at].warning = "out of memory";
            }
        }
    };
    // hardware_concurrency() may return 0 when the count is unknown; the clamp makes that one
    // thread.
    int threads = threads_ > 0 ? threads_ : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, std::min(tileCount, 32));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too.
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    // The bits needed to number the tiles; polygons get the rest. 3969 tiles need 12 bits and
    // leave 1024 polygons each, while a single tile needs none and leaves 1 << 22.
    const int tileBits = static_cast<int>(std::ceil(std::log2(std::max(tileCount, 1))));
    out.tiles.origin = {p.bmin[0], p.bmin[1], p.bmin[2]};
    out.tiles.tileWidth = grid.tileWorld;
    out.tiles.tileHeight = grid.tileWorld;
    out.tiles.maxTiles = tileCount;
    out.tiles.maxPolys = 1 << (kRefIndexBits - tileBits);
    for (int i = 0; i < tileCount; ++i) {
        TileResult& r = results[static_cast<size_t>(i)];
        if (!r.warning.empty())
            out.warnings.push_back("nav mesh tile " + std::to_string(i % grid.width) + "," +
                                   std::to_string(i / grid.width) + ": " + r.warning);
        if (r.data.empty()) continue;
        const auto* header = reinterpret_cast<const dtMeshHeader*>(r.data.data());
        // Indices above maxPolys would not fit into a polygon reference, so this tile is left out
        // and the rest of the mesh stays usable.
        if (header->polyCount > out.tiles.maxPolys) {
            out.warnings.push_back("nav mesh tile " + std::to_string(i % grid.width) + "," +
                                   std::to_string(i / grid.width) + ": too many polygons; dropped");
            continue;
        }
        out.tiles.tiles.push_back(std::move(r.data));
    }
    return out;
}

}  // namespace pb

/*
 * Builds the same ground through several NavigationWorld objects that share a cache folder and
 * asks lastBuild whether the mesh was made anew or loaded. The key from a build leads to its file,
 * so the tests can find that file, overwrite it with damaged bytes and build again. Damage is done
 * either to the raw bytes or, through decode and encode, inside a tile, which leaves the checksum
 * right and the structure wrong. The remaining tests call load directly to see the reason for a
 * refusal, and put the folder where nothing can be written.
 */
#include "platform/navigation/nav_mesh_cache.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "nav_test_support.h"

namespace pb {
namespace {

using test::addObstacle;
using test::addQuad;
using Source = NavBuildReport::Source;

// Four tiles of ground with a few obstacles.
class NavCache : public ::testing::Test {
  protected:
    static NavMeshGeometry ground() {
        NavMeshGeometry g;
        addQuad(g, 0, 0, 60, 60);
        addObstacle(g, 10, 10, 14, 40);
        addObstacle(g, 30, 20, 50, 24);
        return g;
    }
    NavigationOptions options() const { return test::cacheIn(world); }
    std::filesystem::path file(uint64_t key) const {
        return NavMeshCache(options().cacheFolder).fileFor(key);
    }
    std::string read(const std::filesystem::path& p) const {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::filesystem::path& p, const std::string& bytes) const {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    // The corners of one long way across the ground stand in for the whole mesh when two meshes
    // are compared.
    static std::vector<Vec3> probe(const NavigationWorld& nav) {
        return nav.calculatePath({2, 0, 2}, {55, 0, 55}).corners;
    }

    test::TestWorld world;
};

TEST_F(NavCache, ASecondRunLoadsTheSameMeshFromTheCache) {
    std::vector<Vec3> built;
    uint64_t key;
    {
        // The inner scope ends this world before the second one starts, as two runs of a program
        // would, so only the file carries the mesh over.
        NavigationWorld nav(world.engine, options());
        ASSERT_TRUE(nav.build(ground()));
        EXPECT_EQ(nav.lastBuild().source, Source::Built);
        EXPECT_GT(nav.lastBuild().tiles, 1u);
        key = nav.lastBuild().key;
        EXPECT_TRUE(std::filesystem::exists(file(key)));
        built = probe(nav);
        // More than a start and an end: the way bends round an obstacle, so equal corners say
        // something about the mesh.
        ASSERT_GT(built.size(), 2u);
    }
    NavigationWorld nav(world.engine, options());
    ASSERT_TRUE(nav.build(ground()));
    EXPECT_EQ(nav.lastBuild().source, Source::Cache);
    EXPECT_FALSE(nav.lastBuild().cacheRefused);
    EXPECT_EQ(nav.lastBuild().key, key);
    EXPECT_EQ(probe(nav), built) << "the cached mesh is the built one";
}

TEST_F(NavCache, ChangedGeometryOrSettingsBuildAnew) {
    struct Case {
        const char* what;
        std::function<void(NavMeshGeometry&, NavMeshSettings&)> change;
    };
    const Case cases[] = {
        {"an obstacle moved", [](NavMeshGeometry& g, NavMeshSettings&) { g.boxes[0].center.x += 1; }},
        {"a triangle's area", [](NavMeshGeometry& g, NavMeshSettings&) { g.areas[0] = 2; }},
        {"the agent radius", [](NavMeshGeometry&, NavMeshSettings& s) { s.agentRadius = 0.6f; }},
        {"the cell size", [](NavMeshGeometry&, NavMeshSettings& s) { s.cellSize = 0.3f; }},
    };
    NavigationWorld base(world.engine, options());
    ASSERT_TRUE(base.build(ground()));
    const uint64_t baseKey = base.lastBuild().key;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshGeometry g = ground();
        NavigationOptions o = options();
        c.change(g, o.settings);
        NavigationWorld nav(world.engine, o);
        ASSERT_TRUE(nav.build(g));
        EXPECT_EQ(nav.lastBuild().source, Source::Built);
        EXPECT_NE(nav.lastBuild().key, baseKey);
        EXPECT_TRUE(std::filesystem::exists(file(baseKey))) << "the other world's mesh stays cached";
    }
}

// Offsets into a Detour tile, laid out as dtCreateNavMeshData writes it.
struct TileLayout {
    // Walks the sections in order: header, vertices of 12 bytes, polygons, links, detail meshes,
    // detail vertices of 12 bytes, detail triangles of 4 bytes, then the bounding volume nodes.
    // Each section is padded to 4 bytes and sized by a count in the header, so ten vertices take
    // 120 bytes between the header and polys.
    explicit TileLayout(const std::vector<unsigned char>& t) {
        std::memcpy(&h, t.data(), sizeof h);
        polys = static_cast<size_t>(dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(12 * h.vertCount));
        detail = polys + static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtPoly)) * h.polyCount) +
                                             dtAlign4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount));
        detailTris = detail + static_cast<size_t>(
                                  dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount) +
                                  dtAlign4(12 * h.detailVertCount));
        bv = detailTris + static_cast<size_t>(dtAlign4(4 * h.detailTriCount));
    }
    dtMeshHeader h;
    size_t polys, detail, detailTris, bv;
};

// Overwrites as many bytes as T has, so the caller keeps the offset inside the tile. For a
// two-byte field set from a literal, T has to be named, or an int would spill into the field after
// it.
template <class T>
void poke(std::vector<unsigned char>& t, size_t at, T value) {
    std::memcpy(t.data() + at, &value, sizeof value);
}

TEST_F(NavCache, DamagedFilesAreRefusedAndRebuiltOver) {
    uint64_t key;
    std::string good;
    {
        NavigationWorld nav(world.engine, options());
        ASSERT_TRUE(nav.build(ground()));
        key = nav.lastBuild().key;
        good = read(file(key));
    }
    // Tiles whose checksum is right but whose structure would send Detour out of bounds.
    auto retiled = [&](std::function<void(std::vector<unsigned char>&)> damage) {
        std::string problem;
        auto tiles = NavMeshCache::decode(key, good, problem);
        EXPECT_TRUE(tiles) << problem;
        // The tile with the most polygons, so every kind of damage has something to hit.
        auto& tile =
            *std::max_element(tiles->tiles.begin(), tiles->tiles.end(), [](const auto& a, const auto& b) {
                return TileLayout(a).h.polyCount < TileLayout(b).h.polyCount;
            });
        damage(tile);
        // Encoding makes a new checksum over the damaged tile, so the file gets past that test and
        // only the checks on structure can refuse it.
        return NavMeshCache::encode(key, *tiles);
    };
    using Tile = std::vector<unsigned char>;
    // The neighbour is met from the polygon before it, ahead of its own check, and shares no
    // edge with it, so the whole of its corner list would be searched.
    auto oversizedNeighbour = [](Tile& t) {
        const TileLayout l(t);
        for (int i = 0; i < l.h.polyCount; ++i)
            for (int j = 0; j < DT_VERTS_PER_POLYGON; ++j) {
                const size_t p = l.polys + static_cast<size_t>(i) * sizeof(dtPoly);
                const size_t side = 2 * static_cast<size_t>(j);
                unsigned short nei, va;
                std::memcpy(&nei, t.data() + p + offsetof(dtPoly, neis) + side, 2);
                // neis holds the neighbour's index plus one: 0 is no neighbour, and DT_EXT_LINK
                // marks a border with another tile. Skipping nei - 1 <= i leaves a neighbour that
                // comes later, so it is met through this polygon first.
                if (nei == 0 || (nei & DT_EXT_LINK) || nei - 1 <= i) continue;
                std::memcpy(&va, t.data() + p + offsetof(dtPoly, verts) + side, 2);
                const size_t q = l.polys + static_cast<size_t>(nei - 1) * sizeof(dtPoly);
                // With the same vertex in every corner no two corners form the shared edge, and a
                // search for it runs through the full count.
                for (int k = 0; k < DT_VERTS_PER_POLYGON; ++k)
                    poke(t, q + offsetof(dtPoly, verts) + 2 * static_cast<size_t>(k), va);
                // Detour's polygons hold 6 corners, so a count of 7 reaches one past the list.
                // Returning ends the search after the first hit.
                return poke<unsigned char>(t, q + offsetof(dtPoly, vertCount), DT_VERTS_PER_POLYGON + 1);
            }
    };
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
    };
    const Case cases[] = {
        {"empty", [] { return std::string(); }},
        {"truncated", [&] { return good.substr(0, good.size() / 2); }},
        {"a flipped byte",
         [&] {
             // 0x40 turns over one bit in the middle and leaves the length alone, so comparing
             // sizes does not reveal it.
             std::string b = good;
             b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x40);
             return b;
         }},
        {"made for another key",
         [&] {
             std::string problem;
             return NavMeshCache::encode(key + 1, *NavMeshCache::decode(key, good, problem));
         }},
        {"garbage", [] { return std::string(5000, '\x5a'); }},
        {"tile counts that do not match its size",
         [&] {
             return retiled(
                 [](Tile& t) { poke(t, offsetof(dtMeshHeader, vertCount), TileLayout(t).h.vertCount + 1); });
         }},
        {"a polygon vertex out of range",
         [&] {
             return retiled([](Tile& t) {
                 poke<unsigned short>(t, TileLayout(t).polys + offsetof(dtPoly, verts), 0xfff0);
             });
         }},
        {"a polygon neighbour out of range",
         [&] {
             return retiled([](Tile& t) {
                 // The DT_EXT_LINK bit, 0x8000, is clear in 0x7ff0, so this reads as a neighbour
                 // inside the tile, at index 32751.
                 poke<unsigned short>(t, TileLayout(t).polys + offsetof(dtPoly, neis), 0x7ff0);
             });
         }},
        {"a vertex far outside its tile",
         [&] {
             return retiled(
                 [](Tile& t) { poke(t, static_cast<size_t>(dtAlign4(sizeof(dtMeshHeader))), 1e30f); });
         }},
        {"neighbours that disagree",
         [&] {
             return retiled([](Tile& t) {
                 const TileLayout l(t);
                 for (int i = 0; i < l.h.polyCount; ++i)
                     for (int j = 0; j < DT_VERTS_PER_POLYGON; ++j) {
                         const size_t at = l.polys + static_cast<size_t>(i) * sizeof(dtPoly) +
                                           offsetof(dtPoly, neis) + 2 * static_cast<size_t>(j);
                         unsigned short nei;
                         std::memcpy(&nei, t.data() + at, 2);
                         if (nei == 0 || (nei & DT_EXT_LINK)) continue;
                         // Another polygon of the tile than the true neighbour, and not this one.
                         int other = nei % l.h.polyCount + 1;
                         // With 10 polygons, nei 4 becomes 5; if this polygon is itself number 5,
                         // it becomes 6. The link stays in range, so only comparing the two
                         // polygons can reveal the damage.
                         if (other == i + 1) other = other % l.h.polyCount + 1;
                         return poke(t, at, static_cast<unsigned short>(other));
                     }
             });
         }},
        {"a neighbour with more corners than a polygon has", [&] { return retiled(oversizedNeighbour); }},
        {"a polygon without boundary edges",
         [&] {
             return retiled([](Tile& t) {
                 const TileLayout l(t);
                 dtPolyDetail d;
                 std::memcpy(&d, t.data() + l.detail, sizeof d);
                 // The fourth byte of a detail triangle flags which of its edges lie on the
                 // polygon's boundary; zeroing it for all triangles of polygon 0 leaves none.
                 for (unsigned k = 0; k < d.triCount; ++k) t[l.detailTris + (d.triBase + k) * 4 + 3] = 0;
             });
         }},
        {"a detail triangle out of range",
         [&] { return retiled([](Tile& t) { t[TileLayout(t).detailTris] = 200; }); }},
        {"a bounding volume leaf out of range",
         [&] {
             return retiled([](Tile& t) {
                 const TileLayout l(t);
                 for (int i = 0; i < l.h.bvNodeCount; ++i) {
                     const size_t at =
                         l.bv + static_cast<size_t>(i) * sizeof(dtBVNode) + offsetof(dtBVNode, i);
                     int v;
                     std::memcpy(&v, t.data() + at, sizeof v);
                     // A node with a negative i is an inner one that holds a skip distance; zero
                     // and up is a leaf that names a polygon. The first leaf gets an index past
                     // the last polygon.
                     if (v >= 0) return poke(t, at, l.h.polyCount + 5);
                 }
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(file(key), c.bytes());
        world.log().clear();
        {
            NavigationWorld nav(world.engine, options());
            ASSERT_TRUE(nav.build(ground()));
            EXPECT_TRUE(nav.lastBuild().cacheRefused);
            EXPECT_EQ(nav.lastBuild().source, Source::Built);
            EXPECT_TRUE(world.log().contains("refused")) << "the refusal is logged";
            EXPECT_EQ(nav.calculatePath({2, 0, 2}, {55, 0, 55}).status, NavPathStatus::Complete);
        }
        NavigationWorld again(world.engine, options());
        ASSERT_TRUE(again.build(ground()));
        EXPECT_EQ(again.lastBuild().source, Source::Cache) << "the rebuild replaced the damaged file";
    }
    // Refused for its shape before its corners are read past the end of the list.
    std::string problem;
    // The builds above show only that the file was refused; the text shows which check did it.
    EXPECT_FALSE(NavMeshCache::decode(key, retiled(oversizedNeighbour), problem));
    EXPECT_EQ(problem, "polygon malformed");
}

// Peak memory of this process so far, in MiB.
long peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in KiB. It is a high-water mark that does not fall when memory is
    // freed, so a file read and released again still shows.
    return u.ru_maxrss / 1024;
}

TEST_F(NavCache, OversizedAndForeignFilesAreRefusedWithoutBeingRead) {
    uint64_t key;
    std::string good;
    {
        NavigationWorld nav(world.engine, options());
        ASSERT_TRUE(nav.build(ground()));
        key = nav.lastBuild().key;
        good = read(file(key));
    }
    std::string problem;
    // The first 40 bytes are the file's header; this one is right in form but carries the wrong
    // key.
    const std::string foreign =
        NavMeshCache::encode(key + 1, *NavMeshCache::decode(key, good, problem)).substr(0, 40);
    struct Case {
        const char* what;
        std::string header;
        uintmax_t size;
        const char* says;
    };
    const Case cases[] = {
        // A header that agrees with the size: only the size can refuse it before it is read.
        {"100 MiB with a fitting header", good.substr(0, 40), uintmax_t{100} << 20, "too large"},
        {"48 MiB made for other geometry", foreign, uintmax_t{48} << 20, "made for other geometry"},
        {"48 MiB of another kind", std::string(40, 'x'), uintmax_t{48} << 20, "not a nav mesh cache file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string header = c.header;
        const uint64_t payload = c.size - 40;
        // Bytes 24 to 31 hold the payload size, set here to 104857560, which is 100 MiB less the
        // header. The foreign header keeps its small size and must still be refused for its key,
        // so the key is tested before the size.
        if (c.header == good.substr(0, 40)) std::memcpy(header.data() + 24, &payload, sizeof payload);
        write(file(key), header);
        std::filesystem::resize_file(file(key), c.size);  // sparse: costs no disk
        const long before = peakMiB();
        EXPECT_FALSE(NavMeshCache(options().cacheFolder).load(key, problem));
        EXPECT_EQ(problem, c.says);
        EXPECT_LT(peakMiB() - before, 16) << "the file was read into memory";
    }
    std::filesystem::remove(file(key));
}

TEST_F(NavCache, AnUnwritableCacheFolderOnlyCostsTheCache) {
    // A path cannot go on below a plain file, so creating the folder fails whatever rights the
    // user has.
    write(world.dataDir.path() / "blocker", "a file where the folder should be");
    NavigationOptions o;
    o.cacheFolder = world.dataDir.path() / "blocker" / "navcache";
    NavigationWorld nav(world.engine, o);
    EXPECT_TRUE(nav.build(ground()));
    EXPECT_TRUE(nav.hasMesh());
    EXPECT_TRUE(world.log().contains("navigation cache not written"));
}

}  // namespace
}  // namespace pb

// Terrain height-map files (content/terrains/NAME.json): the input is the file a Terrain names,
// loaded through the physics world's terrain folder as a scene's terrain loads it, then sampled.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/terrain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const pb::fuzz::ScratchContent scratch("terrains");
    // One world for every input: building a physics world each time costs more than the parse.
    static pb::Engine engine;
    static pb::PhysicsWorld physics(engine, scratch.root() / "terrains");
    engine.log().setEcho(false);
    engine.log().clear();
    scratch.write("terrains/Fuzz.json", {reinterpret_cast<const char*>(data), size});
    pb::GameObject& go = engine.createObject("Ground");
    auto& terrain = go.addComponent<pb::Terrain>();
    terrain.heightmap = "Fuzz";
    std::string error;
    terrain.ensureLoaded(&error);
    for (float x : {-1.f, 0.f, 33.3f, 99.9f, 100.f, 1e7f})
        for (float z : {-5.f, 50.f, 100.f}) {
            terrain.SampleHeight({x, 0, z});
            terrain.SampleNormal({x, 0, z});
        }
    // Steps the world so the terrain's collider is built from the data.
    engine.frame(1.f / 60.f);
    engine.destroyImmediate(go);
    return 0;
}

/*
 * Checks loadModel and poseModel on a tiny glTF model that is written to a temporary folder and
 * read back. The text form is test::kTinyModel; the binary form and most broken ones are made by
 * swapping a piece of its JSON, so they depend on its exact spelling. A good model is posed by
 * RenderPose values and the part's x shows the result. A broken one must give no model and an
 * error that starts with the file name.
 */
#include "platform/render/model.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/tiny_model.h"
#include "test_world.h"

namespace pb {
namespace {

// Swaps the first match only. A missing pattern fails the test but returns the text unchanged,
// since a fatal ASSERT cannot be used in a function that returns a value.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Binary mode keeps the .glb bytes free of newline translation. The temporary stream closes at the
// end of its statement, so the file is complete before the loader opens it.
std::filesystem::path write(const test::TempDir& dir, const std::string& name, const std::string& text) {
    const auto file = dir.path() / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

TEST(Model, LoadsPartsMirroredIntoOurSpaceAndPosesThemByClipAndBlend) {
    test::TempDir dir;
    std::string error;
    const auto model = loadModel(write(dir, "Tiny.gltf", test::kTinyModel), &error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->parts.size(), 1u);
    EXPECT_EQ(model->nodes.size(), 2u);
    EXPECT_EQ(model->nodes[1].parent, 0);
    EXPECT_FLOAT_EQ(model->parts[0].vertices[1].position.x, -1) << "glTF's +x is our -x";
    EXPECT_GT(model->parts[0].vertices[0].normal.length(), 0.9f) << "a part without normals gets its faces'";
    ASSERT_NE(model->findClip("slide"), nullptr);
    EXPECT_FLOAT_EQ(model->findClip("slide")->duration, 1);

    std::vector<Mat4> parts;
    struct Case {
        const char* name;
        RenderPose pose;
        float x;  // where the part stands
    };
    // The clip moves the part from x 0 to -2 in one second, and the rest pose stands at -1. A
    // length of 0 plays the clip at its own pace; length 2 stretches it, so time 1 is its middle,
    // -1. The last value weighs the clip against the one faded from: 0.25 * -2 + 0.75 * -1 =
    // -1.25.
    const Case cases[] = {
        {"rest pose", {}, -1},
        {"a clip the model lacks keeps the rest pose", {"gallop", 0.5f, 1, "", 0, 0, 1}, -1},
        {"half through the clip", {"slide", 0.5f, 0, "", 0, 0, 1}, -1},
        {"the end and past it hold the last key", {"slide", 7, 0, "", 0, 0, 1}, -2},
        {"played over twice its length", {"slide", 1, 2, "", 0, 0, 1}, -1},
        {"a quarter faded in from the rest pose", {"slide", 1, 0, "gallop", 0, 0, 0.25f}, -1.25f},
        {"half way between two times of the clip", {"slide", 1, 0, "slide", 0, 0, 0.5f}, -1},
    };
    for (const Case& c : cases) {
        poseModel(*model, c.pose, parts);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_NEAR(parts[0].translation().x, c.x, 1e-5f) << c.name;
    }
}

// A .glb as exporters write it by default: the JSON chunk, then the buffer as a binary chunk.
TEST(Model, BinaryFileLoadsLikeTheTextOne) {
    const std::string json = replaced(
        test::kTinyModel,
        R"(, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAABAAAAAAAAAAAA=")",
        "");
    // Three corner positions (36 bytes), two key times (8 bytes) and two key offsets (24 bytes,
    // from byte 44): 68 bytes, already a multiple of four, so this chunk needs no padding.
    const float values[17] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 2, 0, 0};
    std::string bin(reinterpret_cast<const char*>(values), sizeof values);
    std::string text = json;
    while (text.size() % 4) text += ' ';
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // The total counts the 12-byte header and 8 bytes ahead of each chunk. The explicit length 4
    // keeps the zero byte that ends the BIN tag.
    const std::string glb = "glTF" + u32(2) +
                            u32(static_cast<uint32_t>(12 + 8 + text.size() + 8 + bin.size())) +
                            u32(static_cast<uint32_t>(text.size())) + "JSON" + text +
                            u32(static_cast<uint32_t>(bin.size())) + std::string("BIN\0", 4) + bin;
    test::TempDir dir;
    std::string error;
    const auto model = loadModel(write(dir, "Tiny.glb", glb), &error);
    ASSERT_TRUE(model) << error;
    std::vector<Mat4> parts;
    poseModel(*model, {"slide", 1, 0, "", 0, 0, 1}, parts);
    EXPECT_NEAR(parts.at(0).translation().x, -2, 1e-5f);
}

TEST(Model, FaultyFileIsRefusedWholeWithItsNameAndTheItem) {
    test::TempDir dir;
    const std::string good = test::kTinyModel;
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    // Each text differs from the good model in one place, except the first, which is cut short.
    // Four VEC3 need 48 bytes where three take 36, and a view of 99 bytes from 44 ends at 143 of
    // 68.
    const Case cases[] = {
        {"not JSON", "{\"asset\": ", "Bad.gltf: "},
        {"accessor past its view",
         replaced(good, R"("count": 3, "type": "VEC3")", R"("count": 4, "type": "VEC3")"),
         "Bad.gltf: accessors[0]: runs past its buffer view"},
        {"view past its buffer",
         replaced(good, R"("byteOffset": 44, "byteLength": 24)", R"("byteOffset": 44, "byteLength": 99)"),
         "Bad.gltf: "},
        {"a node its own child",
         replaced(good, R"("name": "Part", )", R"("name": "Part", "children": [0], )"),
         "Bad.gltf: nodes[0]: reached twice in the node tree"},
        {"a buffer outside the models folder",
         replaced(good, R"("uri": "data:application/octet-stream;base64,)",
                  R"("uri": "../secret.bin", "x": ")"),
         "Bad.gltf: "},
        {"animation of a node that does not exist",
         replaced(good, R"("target": {"node": 1,)", R"("target": {"node": 9,)"),
         "Bad.gltf: animations[0]: a channel for a node that does not exist"},
        {"wrong element type",
         replaced(good, R"("count": 2, "type": "VEC3")", R"("count": 2, "type": "SCALAR")"),
         "Bad.gltf: accessors[2]: not the element type expected here"},
    };
    // The file exists and is as long as the real buffer, so neither absence nor size can explain
    // the refusal.
    std::ofstream(dir.path() / "secret.bin") << std::string(68, 'x');
    for (const Case& c : cases) {
        std::filesystem::create_directories(dir.path() / "models");
        std::string error;
        EXPECT_FALSE(loadModel(write(dir, "models/Bad.gltf", c.text), &error)) << c.name;
        // Finding the text at position 0 makes this a prefix check, so cases may leave the rest of
        // the message open.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(loadModel(dir.path() / "models/Missing.gltf", &error));
    EXPECT_EQ(error, "Missing.gltf: cannot be read");
}

}  // namespace
}  // namespace pb

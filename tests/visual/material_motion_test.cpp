/*
 * Checks how motion layers drive the materials of an object, and how a one-time texture shift is
 * applied. Layers that share a property and a kind of motion are mapped to one group, whose
 * results are combined and written to the material the layers name. Most layers here use constant
 * curves, so the expected values do not depend on the clock. MotionWorld carries two materials,
 * which lets a test see that the wrong one is left alone.
 */
#include "visual/material_motion.h"

#include <gtest/gtest.h>

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/presenter.h"
#include "test_world.h"

namespace pb::game {
namespace {

// A curve that is `value` whatever the time.
AnimationCurve flat(float value) {
    // Both keys hold the same value and both ends clamp, so times outside 0 to 1 give it as well.
    return {{{0, value}, {1, value}}, WrapMode::Clamp, WrapMode::Clamp};
}

// Sets the fields the tests vary; the rest, such as speed and texture motion, keep the defaults of
// MotionLayer.
MotionLayer layer(MotionPropertyType kind, const char* property, float x, float y = 0, int material = 0) {
    MotionLayer l;
    l.mMotionProperty = kind;
    l.mShaderProperty = property;
    l.mAnimCurveX = flat(x);
    l.mAnimCurveY = flat(y);
    l.mMaterialID = material;
    return l;
}

// The order of members matters: the object needs the world, and the last two look things up on the
// object. The materials are listed as they were added, so index 0 is the one a layer reaches with
// material ID 0.
struct MotionWorld {
    test::TestWorld world;
    GameObject& go = world.make<MeshRenderer, Material, Material, MaterialMotion>("Banner");
    MaterialMotion& motion = *go.getComponent<MaterialMotion>();
    std::vector<Material*> mats = go.getComponents<Material>();
};

TEST(MaterialMotion, LayersOfOnePropertyFormAGroupThatSumsFloatsAndAveragesColours) {
    MotionWorld w;
    w.motion.mLayers = {layer(MotionPropertyType::Float, "_Glow", 0.25f),
                        layer(MotionPropertyType::Float, "_Glow", 0.5f),
                        layer(MotionPropertyType::Float, "_Other", 2.f)};
    // These two leave the motion kind unset, and the test relies on the default driving a colour.
    MotionLayer red, blue;
    red.mShaderProperty = blue.mShaderProperty = "_Color";
    // One colour key and one alpha key make a constant gradient: red at alpha 1 here, blue at
    // alpha 0.5 below. Their average is 0.5, 0, 0.5 with alpha 0.75.
    red.mGradient = {{{{1, 0, 0}, 0}}, {{1, 0}}};
    blue.mGradient = {{{{0, 0, 1}, 0}}, {{0.5f, 0}}};
    w.motion.mLayers.push_back(red);
    w.motion.mLayers.push_back(blue);
    w.world.frames(2);
    // The groups are layers 0 and 1 for _Glow, layer 2 for _Other, and layers 3 and 4 for _Color.
    ASSERT_EQ(w.motion.mMapping.size(), 3u);
    EXPECT_EQ(w.motion.mMapping[0], (std::vector<size_t>{0, 1}));
    EXPECT_FLOAT_EQ(w.mats[0]->getFloat("_Glow"), 0.75f);
    EXPECT_FLOAT_EQ(w.mats[0]->getFloat("_Other"), 2.f);
    EXPECT_EQ(w.mats[0]->getColor("_Color"), (Color{0.5f, 0, 0.5f, 0.75f}));
    EXPECT_EQ(w.mats[1]->getColor("_Color"), Color{}) << "the second material is not driven";
}

TEST(MaterialMotion, TextureScrollKeepsTheFractionWithItsSignAndScaleSetsTheSum) {
    struct Case {
        float x;
        float want;
    };
    // The case of -0.25 tells truncation from rounding down, which would give 0.75. A whole number
    // such as 3 leaves no offset.
    for (const Case c : {Case{1.25f, 0.25f}, Case{-0.25f, -0.25f}, Case{3.f, 0.f}}) {
        SCOPED_TRACE(c.x);
        MotionWorld w;
        w.motion.mLayers = {layer(MotionPropertyType::TexEnv, "_MainTex", c.x, 0.5f)};
        MotionLayer scale = layer(MotionPropertyType::TexEnv, "_MainTex", 2, 3);
        scale.mTextureMotionType = TextureMotionType::scale;
        w.motion.mLayers.push_back(scale);
        w.world.frames(2);
        EXPECT_NEAR(w.mats[0]->textureOffset.x, c.want, 1e-6f);
        EXPECT_NEAR(w.mats[0]->textureOffset.y, 0.5f, 1e-6f);
        EXPECT_EQ(w.mats[0]->textureScale, (Vec3{2, 3, 0})) << "scale and scroll are different groups";
    }
}

TEST(MaterialMotion, DefaultLayerScrollsWithTheGameClockAndReachesThePicture) {
    MotionWorld w;
    Presenter presenter(w.world.engine);
    w.motion.AddLayer();
    w.motion.mLayers[0].mMotionProperty = MotionPropertyType::TexEnv;
    w.motion.mLayers[0].mSpeed = 0.5f;
    // The layer was changed after it was added, so the mapping is rebuilt before the run.
    w.motion.UpdateMapping();
    // A step of 0.02 s at half speed moves the offset by 0.01, so the tolerance below allows for
    // two steps.
    w.world.engine.run(1.5f, 0.02f);
    // Half speed for 1.5 s: 0.75 along the looping 0..1 line.
    EXPECT_NEAR(w.mats[0]->textureOffset.x, 0.75f, 0.02f);
    ASSERT_FALSE(presenter.snapshot().objects.empty());
    EXPECT_NEAR(presenter.snapshot().objects[0].material.textureOffset.x, w.mats[0]->textureOffset.x, 0.02f);
}

TEST(MaterialMotion, IndicesAreClampedAndNoMaterialsStopsTheUpdates) {
    MotionWorld w;
    // Material 5 is out of range on an object with two, so it must end as 1, the last valid index.
    w.motion.mLayers = {layer(MotionPropertyType::Float, "_A", 1, 0, 5)};
    w.motion.UpdateMapping();
    EXPECT_TRUE(w.motion.ValidateMaterialIndices());
    EXPECT_EQ(w.motion.mLayers[0].mMaterialID, 1);
    EXPECT_EQ(w.motion.mMaterialCount, 2);

    test::TestWorld bare;
    GameObject& go = bare.make<MeshRenderer, MaterialMotion>("Bare");
    auto& m = *go.getComponent<MaterialMotion>();
    m.mLayers = {layer(MotionPropertyType::Float, "_A", 1)};
    m.UpdateMapping();
    EXPECT_FALSE(m.ValidateMaterialIndices());
    bare.frames(3);  // nothing to drive and nothing breaks
    m.RemoveLayer(7);
    EXPECT_EQ(m.mLayers.size(), 1u) << "an index out of range removes nothing";
    // The overload that takes a pointer is given the address of an element inside the layer list
    // itself.
    m.RemoveLayer(&m.mLayers[0]);
    EXPECT_TRUE(m.mLayers.empty());
    // Reset on an empty list leaves one layer, not none.
    m.Reset();
    EXPECT_EQ(m.mLayers.size(), 1u);
}

TEST(MaterialMotion, SecondMotionOnAnObjectWarnsAndLeaves) {
    MotionWorld w;
    w.go.addComponent<MaterialMotion>();
    // The frames let the newcomer find the first component, log its warning and go.
    w.world.frames(2);
    EXPECT_EQ(w.go.getComponents<MaterialMotion>().size(), 1u);
    EXPECT_EQ(w.go.getComponent<MaterialMotion>(), &w.motion) << "the first one stays";
    EXPECT_TRUE(w.world.log().contains("Banner has more than one"));
}

TEST(ShiftUV, OffsetsTheSurfacesOnceByTheDesignersOrARandomAmount) {
    test::TestWorld world;
    // Built detached so that the offsets can be set before the object goes live, since the shift
    // is applied once and later changes would come too late.
    GameObject& go = world.engine.createDetached("Tile", nullptr, world.engine.activeSceneId());
    go.addComponent<Material>().textureOffset = {0.1f, 0, 0};
    auto& s = go.addComponent<ShiftUV>();
    s.U_Offset = 0.25f;
    s.random_V = true;
    world.engine.goLive({&go});
    world.frames(2);
    const Vec3 o = go.getComponent<Material>()->textureOffset;
    // The shift adds to the existing offset: 0.1 + 0.25 = 0.35. Applied in both frames it would
    // give 0.6.
    EXPECT_FLOAT_EQ(o.x, 0.35f);
    EXPECT_GE(o.y, 0);
    EXPECT_LT(o.y, 1);
}

}  // namespace
}  // namespace pb::game

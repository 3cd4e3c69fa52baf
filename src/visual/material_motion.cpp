/*
 * Drives material properties from curves and gradients, one write per group of layers each frame.
 * UpdateMapping sorts the layers into groups of indices, ValidateMaterialIndices pulls each
 * group's material index into range, and Update evaluates the groups against the engine's time.
 * The mapping holds positions in mLayers, so it has to be rebuilt after layers are added, removed
 * or given another target. ShiftUV is separate: it offsets the textures once, in Awake.
 */
#include "visual/material_motion.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace pb {

// Specialised in pb, the namespace of the primary template, which is why this block stands outside
// pb::game.
template <>
struct EnumNames<game::MotionPropertyType> {
    using T = game::MotionPropertyType;
    static constexpr std::pair<T, const char*> values[] = {{T::Color, "Color"},
                                                           {T::Vector, "Vector"},
                                                           {T::Float, "Float"},
                                                           {T::Range, "Range"},
                                                           {T::TexEnv, "TexEnv"}};
};

template <>
struct EnumNames<game::TextureMotionType> {
    using T = game::TextureMotionType;
    static constexpr std::pair<T, const char*> values[] = {
        {T::scroll, "scroll"}, {T::scale, "scale"}, {T::flipbook, "flipbook"}};
};

}  // namespace pb

namespace pb::game {

// Initialisers in one source file run from top to bottom, so MotionLayer is registered before
// MaterialMotion, whose mLayers holds such layers.
static const bool layerRegistered = registerStruct<MotionLayer>([](StructBuilder<MotionLayer>& s) {
    s.field("mMaterialID", &MotionLayer::mMaterialID)
        .field("mShaderProperty", &MotionLayer::mShaderProperty)
        .field("mMotionProperty", &MotionLayer::mMotionProperty)
        .field("mAnimCurveX", &MotionLayer::mAnimCurveX)
        .field("mAnimCurveY", &MotionLayer::mAnimCurveY)
        .field("mTextureMotionType", &MotionLayer::mTextureMotionType)
        .field("mSpeed", &MotionLayer::mSpeed)
        .field("mGradient", &MotionLayer::mGradient);
});

// mMapping and mMaterialCount are not registered as fields; Start derives both from the layers and
// the object's materials.
static const bool registered =
    registerComponent<MaterialMotion>("MaterialMotion", [](TypeBuilder<MaterialMotion>& t) {
        t.field("mUpdate", &MaterialMotion::mUpdate).field("mLayers", &MaterialMotion::mLayers);
        t.op("AddLayer", &MaterialMotion::AddLayer);
        t.op("UpdateMapping", &MaterialMotion::UpdateMapping);
        t.op("Reset", &MaterialMotion::Reset);
    });

static const bool shiftRegistered = registerComponent<ShiftUV>("ShiftUV", [](TypeBuilder<ShiftUV>& t) {
    t.field("random_U", &ShiftUV::random_U)
        .field("random_V", &ShiftUV::random_V)
        .field("U_Offset", &ShiftUV::U_Offset)
        .field("V_Offset", &ShiftUV::V_Offset);
});

Gradient MotionLayer::defaultGradient() {
    // White fading to black and back to white over a cycle, so a new colour layer visibly pulses.
    return {{{Vec3::one(), 0}, {Vec3::zero(), 0.5f}, {Vec3::one(), 1}}, {{1, 0}, {1, 1}}};
}

Color MotionLayer::colorAt(float t) const {
    // Subtracting the floor wraps the position into one cycle, for negative speeds too: speed 0.5
    // at time 3 gives 1.5 and so 0.5, and -0.25 at time 1 gives 0.75.
    const float u = mSpeed * t;
    return mGradient.Evaluate(u - std::floor(u));
}

void MaterialMotion::AddLayer() {
    mLayers.emplace_back();
    UpdateMapping();
}

// Finds the layer by address, not by content, so the pointer must point into mLayers. Adding a
// layer can move the vector's storage, after which an older pointer no longer matches.
void MaterialMotion::RemoveLayer(const MotionLayer* layer) {
    for (size_t i = 0; i < mLayers.size(); ++i)
        if (&mLayers[i] == layer) {
            mLayers.erase(mLayers.begin() + static_cast<long>(i));
            UpdateMapping();
            return;
        }
}

void MaterialMotion::RemoveLayer(int index) {
    if (index < 0 || index >= static_cast<int>(mLayers.size())) return;
    // The later layers move down by one, so the old mapping would name wrong or missing layers
    // until it is rebuilt.
    mLayers.erase(mLayers.begin() + index);
    UpdateMapping();
}

// Groups layers that agree in material, property kind, property name and texture motion. If layers
// 0 and 2 agree and 1 differs, the result is {0, 2} and {1}. Each group starts with its lowest
// index, and Update takes the target from that layer.
void MaterialMotion::UpdateMapping() {
    mMapping.clear();
    std::vector<bool> grouped(mLayers.size(), false);
    for (size_t i = 0; i < mLayers.size(); ++i) {
        if (grouped[i]) continue;
        const MotionLayer& a = mLayers[i];
        std::vector<size_t> group{i};
        grouped[i] = true;
        for (size_t j = i + 1; j < mLayers.size(); ++j) {
            const MotionLayer& b = mLayers[j];
            if (!grouped[j] && a.mMaterialID == b.mMaterialID && a.mMotionProperty == b.mMotionProperty &&
                a.mShaderProperty == b.mShaderProperty && a.mTextureMotionType == b.mTextureMotionType) {
                group.push_back(j);
                grouped[j] = true;
            }
        }
        mMapping.push_back(std::move(group));
    }
}

// Collected afresh on each call, so materials added or removed at run time are noticed.
std::vector<Material*> MaterialMotion::materials() const {
    return gameObject().getComponents<Material>();
}

bool MaterialMotion::hasRenderer() const {
    return gameObject().getComponent<MeshRenderer>() != nullptr;
}

bool MaterialMotion::ValidateMaterialIndices() {
    const int count = static_cast<int>(materials().size());
    for (const auto& group : mMapping) {
        // Returning here leaves mMaterialCount at its last value, so Update still sees a
        // difference if that was not 0.
        if (count == 0) return false;  // the clamp has no slot to land in
        int& id = mLayers[group.front()].mMaterialID;
        // With 3 materials, index 5 becomes 2 and -1 becomes 0. The id is a reference, so the
        // layer itself is changed.
        id = std::clamp(id, 0, count - 1);
    }
    mMaterialCount = count;
    return true;
}

void MaterialMotion::Reset() {
    mLayers.clear();
    // Comes before the validation because that walks the mapping which AddLayer rebuilds.
    AddLayer();
    ValidateMaterialIndices();
}

void MaterialMotion::Start() {
    const auto all = gameObject().getComponents<MaterialMotion>();
    // Every instance sees the same list, so only those that are not at its front remove themselves
    // and one remains.
    if (all.size() > 1 && all.front() != this) {
        engine().log().warning("MaterialMotion: " + transform().path() +
                               " has more than one; the extra one is removed");
        // The removal waits for the end of the frame, so the extra one is disabled at once.
        setEnabled(false);
        engine().destroy(*this);
    }
    // Must precede the validation, which reaches the layers through the mapping.
    UpdateMapping();
    ValidateMaterialIndices();
}

void MaterialMotion::Update() {
    if (mLayers.empty() || !hasRenderer()) return;
    const auto mats = materials();
    // Validation runs only when the count has changed; an unchanged count of 0 passes this line
    // and is caught by the next.
    if (static_cast<int>(mats.size()) != mMaterialCount && !ValidateMaterialIndices()) return;
    if (mats.empty()) return;
    const float t = static_cast<float>(engine().time().time);
    for (const auto& group : mMapping) {
        const MotionLayer& first = mLayers[group.front()];
        // An index may have been changed since the last validation, so it is checked again; a bad
        // one skips its group and not the others.
        if (first.mMaterialID < 0 || first.mMaterialID >= static_cast<int>(mats.size())) continue;
        Material* m = mats[static_cast<size_t>(first.mMaterialID)];
        if (!m) continue;
        switch (first.mMotionProperty) {
            case MotionPropertyType::Float:
            case MotionPropertyType::Range: {
                float sum = 0;
                for (size_t i : group) sum += mLayers[i].floatAt(t);
                m->setFloat(first.mShaderProperty, sum);
                break;
            }
            case MotionPropertyType::Color: {
                // Alpha starts at 0 as well, since it is summed and averaged like the other
                // channels: white and black, both opaque, give 0.5 grey with alpha 1.
                Color sum{0, 0, 0, 0};
                for (size_t i : group) {
                    const Color c = mLayers[i].colorAt(t);
                    sum.r += c.r, sum.g += c.g, sum.b += c.b, sum.a += c.a;
                }
                // Never 0, because UpdateMapping puts a layer into each group as it creates it.
                const auto n = static_cast<float>(group.size());
                m->setColor(first.mShaderProperty, {sum.r / n, sum.g / n, sum.b / n, sum.a / n});
                break;
            }
            case MotionPropertyType::TexEnv: {
                Vec3 sum;
                for (size_t i : group) sum += mLayers[i].vectorAt(t);
                // A scale is written as summed. An offset keeps only its fraction, which stops it
                // growing with time: 2.75 becomes 0.75 and -1.25 becomes -0.25.
                if (first.mTextureMotionType == TextureMotionType::scale)
                    m->setTextureScale(first.mShaderProperty, sum.x, sum.y);
                else
                    m->setTextureOffset(first.mShaderProperty, std::fmod(sum.x, 1.f), std::fmod(sum.y, 1.f));
                break;
            }
            case MotionPropertyType::Vector:
                break;
        }
    }
}

void ShiftUV::Awake() {
    // The cap is the largest float below 1, so the shift stays under a whole texture even if the
    // generator returns 1.
    const float u = random_U ? std::min(engine().random().value(), 0.99999994f) : U_Offset;
    const float v = random_V ? std::min(engine().random().value(), 0.99999994f) : V_Offset;
    // The amounts are drawn once, before the loop, so all the object's materials shift together.
    // They are added to the offset already there: 0.25 shifted by 0.5 gives 0.75.
    for (Material* m : gameObject().getComponents<Material>()) {
        m->textureOffset.x += u;
        m->textureOffset.y += v;
    }
}

}  // namespace pb::game

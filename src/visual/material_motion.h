#pragma once
// Animates the materials of the renderer on its own object: scrolls or scales textures, drives
// float properties and cycles colours, from curves and gradients against the game clock
// (scaled time since the world started). Layers that drive the same property of the same
// material form one group: their floats and texture vectors add up, their colours average.
//
// The renderer's materials are the Material components of the object, in order; an object
// without a MeshRenderer, or without materials, is left alone.
//
// Contract:
// - Start: a second MaterialMotion on the same object warns, naming the object, and removes
//   itself at the end of the frame (the first one stays); then the mapping is rebuilt and the
//   material indices validated.
// - Update: does nothing without layers or renderer; validates again when the material count
//   changed (and stops while there are no materials); then per group, on the material at the
//   first layer's index: Float/Range set the summed float, Color sets the averaged colour,
//   TexEnv sets the summed offset (each coordinate modulo 1, keeping its sign) for scroll and
//   flipbook or the summed scale for scale; Vector changes nothing.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/curve.h"

namespace pb {
class Material;
}

namespace pb::game {

enum class MotionPropertyType { Color = 0, Vector = 1, Float = 2, Range = 3, TexEnv = 4 };
enum class TextureMotionType { scroll = 0, scale = 1, flipbook = 2 };

struct MotionLayer {
    int mMaterialID = 0;
    std::string mShaderProperty;
    MotionPropertyType mMotionProperty = MotionPropertyType::Color;
    AnimationCurve mAnimCurveX = AnimationCurve::linearLoop();
    AnimationCurve mAnimCurveY = AnimationCurve::linearLoop();
    TextureMotionType mTextureMotionType = TextureMotionType::scroll;
    float mSpeed = 1;
    Gradient mGradient = defaultGradient();

    static Gradient defaultGradient();
    Color colorAt(float t) const;
    float floatAt(float t) const { return mAnimCurveX.Evaluate(mSpeed * t); }
    Vec3 vectorAt(float t) const {
        return {mAnimCurveX.Evaluate(mSpeed * t), mAnimCurveY.Evaluate(mSpeed * t), 0};
    }
};

class MaterialMotion : public Component {
  public:
    bool mUpdate = true;
    std::vector<MotionLayer> mLayers;
    std::vector<std::vector<size_t>> mMapping;  // groups of indices into mLayers
    int mMaterialCount = 0;

    void AddLayer();
    void RemoveLayer(const MotionLayer* layer);
    void RemoveLayer(int index);
    void UpdateMapping();
    bool ValidateMaterialIndices();
    void Reset();

    void Start() override;
    void Update() override;

  private:
    bool hasRenderer() const;
    std::vector<Material*> materials() const;
};

// Shifts the texture coordinates of its object's surfaces once, when created: by a random
// amount in [0, 1) along an axis whose random flag is set, else by the designer's offset.
class ShiftUV : public Component {
  public:
    bool random_U = false;
    bool random_V = false;
    float U_Offset = 0;
    float V_Offset = 0;

    void Awake() override;
};

}  // namespace pb::game

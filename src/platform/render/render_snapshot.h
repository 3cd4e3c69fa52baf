#pragma once
// Everything a renderer needs to draw one frame, as plain data filled in the present step. A
// renderer (and a test) reads only this, never components, so drawing cannot change the world
// and can run later or elsewhere. Screen positions are pixels from the top left of a
// `width` x `height` target.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/matrix.h"
#include "platform/render/draw_list.h"

namespace pb {

struct RgbaImage;

struct RenderCamera {
    std::string name;
    Vec3 position;
    Quat rotation;
    float fieldOfView = 60;
    float nearPlane = 0.3f;
    float farPlane = 1000;
    bool main = false;  // the camera tagged "MainCamera"
    Mat4 view;
    Mat4 projection;  // for the snapshot's aspect ratio
};

struct RenderMaterial {
    Vec3 color = Vec3::one();
    float alpha = 1;
    std::string texture;
    Vec3 textureOffset{};
    Vec3 textureScale{1, 1, 0};
};

// What a model plays this frame, from the Animator or LegacyAnimation on its object or above it:
// the clip, its time, and during a cross-fade the clip fading out under it. Times are seconds
// into the clip, with the length the player plays it over, so a model whose own clip is longer
// or shorter (a modder's export) is stretched to fit rather than cut. Empty names: the rest pose.
struct RenderPose {
    std::string clip;
    float time = 0;
    float length = 0;  // 0: the model's own length
    std::string fadeFrom;
    float fadeFromTime = 0;
    float fadeFromLength = 0;
    float blend = 1;  // the weight of `clip`; fadeFrom has the rest
};

struct RenderObject {
    Mat4 world;         // the mesh's own placement included
    std::string model;  // a primitive name or a model in content/models
    RenderMaterial material;
    int layer = 0;
    uint32_t objectId = 0;  // the object's slot, the same across frames while it lives
    bool castShadows = true;
    RenderPose pose;  // models only
};

// Heights shared with the terrain's copy until its data changes (`version`).
struct RenderTerrain {
    Vec3 origin;
    Vec3 size;
    int resolution = 0;
    uint64_t version = 0;
    std::shared_ptr<const std::vector<float>> heights;  // resolution^2 samples in 0..1, rows along +z
};

struct RenderLight {
    Vec3 direction;  // towards which the light shines
    Vec3 color;
    float intensity = 1;
};

struct RenderSky {
    float skyTime = 0.5f;  // fraction of a day, 0.5 noon
    Vec3 zenith{0.25f, 0.45f, 0.8f};
    Vec3 horizon{0.7f, 0.8f, 0.9f};
    Vec3 ambient{0.35f, 0.38f, 0.42f};
    Vec3 sunDirection{0, -1, 0};  // from the sun towards the ground
    Vec3 sunColor{1, 0.95f, 0.85f};
    float sunIntensity = 1;
    Vec3 fogColor{0.7f, 0.8f, 0.9f};
    float fogDensity = 0.004f;
};

struct RenderWidget {
    // Scroll marks a scroll view's viewport (nothing is drawn for it): the wheel and drags over
    // it scroll it.
    // Map is a minimap: the terrain from above around `mapCentre`, `mapSpan` metres across,
    // with `marks` on it.
    enum class Kind { Image, Text, Button, Slider, Scroll, Map };
    enum class Fill { Horizontal, Vertical, Radial };
    Kind kind = Kind::Image;
    std::string path;  // the object's path, what a click presses (as a script's press does)
    GuiRect rect;      // screen pixels, top left
    Vec3 color = Vec3::one();
    float alpha = 1;
    std::string sprite;
    // Images: a picture made while the game runs (a downloaded promotion), drawn instead of
    // `sprite`; shared with the component, so a new picture is a new pointer.
    std::shared_ptr<const RgbaImage> picture;
    float fill = 1;  // images: fill amount; sliders: normalised value
    Fill fillMethod = Fill::Horizontal;
    bool sliced = false;             // images: nine-sliced, corners at `unitScale` pixels a texel
    bool preserveAspect = false;     // images: fitted inside `rect` unstretched
    float unitScale = 1;             // the canvas's pixels per canvas unit
    GuiRect clip;                    // drawn only inside this, when it has a size (scroll views)
    float scrollX = 0, scrollY = 0;  // Scroll: pixels of content beyond the viewport each way
    Vec3 mapCentre;                  // Map: world x and z of the middle
    float mapSpan = 0;               // Map: metres from the left edge to the right
    struct Mark {
        float u, v;          // 0..1 across the map from its top left
        std::string sprite;  // empty for the player's own mark
    };
    std::vector<Mark> marks;
    std::string text;   // texts; buttons: a caption from the object's name when nothing labels them
    int fontSize = 14;  // already scaled to the screen
    bool interactable = true;
};

struct RenderCanvas {
    std::string name;
    int sortingOrder = 0;
    float scale = 1;                    // pixels per canvas unit
    bool worldSpace = false;            // over an object in the world, drawn below the others
    std::vector<RenderWidget> widgets;  // in drawing order, parents before children
};

struct RenderSnapshot {
    uint64_t frame = 0;
    double time = 0;
    float interpolation = 0;  // the fixed-step fraction the poses were blended by
    int width = 1280;
    int height = 720;
    std::vector<RenderCamera> cameras;  // the main camera first
    std::vector<RenderObject> objects;
    std::vector<RenderTerrain> terrains;
    RenderSky sky;
    std::vector<RenderLight> lights;     // the sun first
    std::vector<RenderCanvas> canvases;  // world-space ones first, then by sortingOrder, lowest first
    std::vector<DrawCommand> draw;       // the immediate-mode list, painted over the canvases

    const RenderCamera* mainCamera() const { return cameras.empty() ? nullptr : &cameras.front(); }
    // Draw calls of the scene's colour pass: objects grouped by mesh, texture and blending (one
    // instanced call a group), or one call an object; terrains are one call each in both. A
    // model counts as one mesh here; the renderer spends a call on each of its parts.
    struct DrawCalls {
        size_t instanced = 0;
        size_t oneByOne = 0;
    };
    DrawCalls drawCalls() const;
    // The topmost usable button under a screen point, or null.
    const RenderWidget* buttonAt(float x, float y) const;
    // The topmost scroll view under a screen point, or null.
    const RenderWidget* scrollViewAt(float x, float y) const;
};

}  // namespace pb

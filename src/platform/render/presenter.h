#pragma once
// The present step of the frame: after the draw step it fills the RenderSnapshot from the world
// (cameras, visible objects with their world matrices, terrains, the sky and sun of the
// SkyController or, where none drives the day, of a Light, canvases with their widgets laid out,
// and the immediate-mode draw list). Poses
// are computed here from the transforms, top down, with fixed-step movers blended by
// Time::fixedInterpolation, so a renderer reads finished matrices only.
//
// Installing a presenter also gives the world its DrawList (cleared at the start of each frame)
// and its screen size: every camera's pixel size follows setScreenSize from the next frame on, so
// picking and drawing agree. Headless play installs none and pays nothing for pictures.
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/render/draw_list.h"
#include "platform/render/render_snapshot.h"

namespace pb {

class Terrain;
struct RenderPose;

class Presenter : public FrameSystem {
  public:
    explicit Presenter(Engine& engine);
    ~Presenter() override;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    void setScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    DrawList& drawList() { return drawList_; }
    // The latest frame's picture; empty before the first present.
    const RenderSnapshot& snapshot() const { return snapshot_; }
    // Fills the snapshot now, outside the frame (a first picture before any frame ran).
    void capture();
    // Drawn over everything else in each snapshot from now on (the desktop's focus frame).
    std::vector<DrawCommand> overlay;

    void beginFrame() override;
    void present() override;

    // The sky of a time of day (0 midnight, 0.5 noon).
    static RenderSky skyAt(float skyTime);

  private:
    struct TerrainCache {
        uint64_t version = 0;
        int resolution = 0;
        std::shared_ptr<const std::vector<float>> heights;
    };
    // True when the object or one below it added something to draw.
    // `animation`: the nearest Animator or LegacyAnimation at or above the object, which poses
    // its models.
    bool walk(GameObject& go, const Mat4& parentWorld, bool parentBlended, Component* animation);
    // A screen canvas, or a world-space one at `worldPosition` (needs the main camera).
    void addCanvas(GameObject& root, const Vec3* worldPosition);
    void addTerrain(const Terrain& terrain);

    Engine& engine_;
    DrawList drawList_;
    RenderSnapshot snapshot_;
    int width_ = 1280;
    int height_ = 720;
    std::unordered_map<const Transform*, FixedPoses::Pose> blended_;
    std::unordered_map<const Terrain*, TerrainCache> terrains_;
    std::vector<std::pair<GameObject*, Vec3>> worldCanvases_;
};

}  // namespace pb

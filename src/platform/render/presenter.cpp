/*
 * Flattens the engine's live objects into one RenderSnapshot, the plain data a renderer draws
 * from. beginFrame empties the shared draw list and gives cameras the screen size; present, later
 * in the frame, runs capture. There walk goes down the object trees collecting cameras, objects,
 * terrains and canvases, using poses blended between fixed steps. Canvases in the world wait in
 * worldCanvases_ until the main camera is known; then come the sky, the single sun light, the
 * canvas order and the immediate commands. The snapshot is reused, so a capture replaces the
 * previous one. Hit tests on the snapshot close the file.
 */
#include "platform/render/presenter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <tuple>

#include "platform/animation/animator.h"
#include "platform/animation/legacy_animation.h"
#include "platform/core/type_of.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/sdk/minimap_controller.h"
#include "platform/sdk/sky_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace pb {

namespace {

// The component as T when it is exactly a T: a pointer comparison, where a dynamic_cast over
// thousands of components a frame shows in the present step's cost.
template <class T>
T* exact(Component* c) {
    return &c->type() == &typeInfoOf<T>() ? static_cast<T*>(c) : nullptr;
}

Mat4 localMatrix(const Transform& t) {
    return Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
}

// A colour for an object drawn from its collider alone: by its role where the tag tells one,
// else a quiet colour that stays the same for the same name.
Vec3 standInColor(const GameObject& go) {
    if (go.tag() == "Player") return {0.62f, 0.42f, 0.24f};
    if (go.tag() == "Enemy") return {0.42f, 0.42f, 0.46f};
    if (go.tag() == "Ally") return {0.55f, 0.4f, 0.28f};
    if (go.tag() == "Friend") return {0.9f, 0.85f, 0.75f};
    static constexpr Vec3 kPalette[] = {{0.72f, 0.62f, 0.48f}, {0.58f, 0.52f, 0.45f}, {0.66f, 0.38f, 0.3f},
                                        {0.45f, 0.55f, 0.4f},  {0.6f, 0.6f, 0.58f},   {0.5f, 0.42f, 0.33f}};
    // The hash repeats within one run of the program, which keeps the colour steady from frame to
    // frame; different names may still land on the same one of the six colours.
    const size_t h = std::hash<std::string>{}(go.name());
    return kPalette[h % std::size(kPalette)];
}

// Canvas rectangles measure y upwards from the bottom, pixels downwards from the top, so the top
// edge (y + height) becomes the pixel y. With scale 2 on a 600 pixel high screen, {10, 20, 100,
// 50} becomes {20, 460, 200, 100}, as 600 - 70 * 2 = 460.
GuiRect toScreen(const GuiRect& canvasRect, float scale, int screenHeight) {
    return {canvasRect.x * scale,
            static_cast<float>(screenHeight) - (canvasRect.y + canvasRect.height) * scale,
            canvasRect.width * scale, canvasRect.height * scale};
}

// "FireBallBtn" -> "Fire Ball": the caption of a button whose content gives it no label yet.
std::string captionOf(const std::string& name) {
    std::string base = name;
    for (const char* suffix : {"Button", "Btn"})
        if (base.size() > std::strlen(suffix) && base.ends_with(suffix)) {
            // One suffix at most is cut, and the size test above leaves a name that is just
            // "Button" whole instead of giving an empty caption.
            base.resize(base.size() - std::strlen(suffix));
            break;
        }
    std::string out;
    for (size_t i = 0; i < base.size(); ++i) {
        // isupper is undefined for negative values, which a plain char can hold for bytes beyond
        // ASCII, hence the cast.
        const bool upper = std::isupper(static_cast<unsigned char>(base[i])) != 0;
        // A space goes where a capital follows something that is not a capital, so a run of
        // capitals stays together: "HPBar" is left as it is.
        if (i > 0 && upper && !std::isupper(static_cast<unsigned char>(base[i - 1]))) out += ' ';
        out += base[i];
    }
    return out;
}

// Decides whether a button widget goes out without a caption. Text counts on the object itself or
// on an active direct child named "Text" or "Label"; deeper descendants are not searched.
bool hasOwnLabel(const GameObject& go) {
    if (go.getComponent<Text>()) return true;
    // A picture of its own (an icon) says what the button does.
    if (const auto* img = go.getComponent<Image>(); img && img->enabled() && !img->sprite.empty())
        return true;
    for (GameObject* child : go.transform().children())
        if (child->activeSelf() && (child->name() == "Text" || child->name() == "Label") &&
            child->getComponent<Text>())
            return true;
    return false;
}

// Works for both animation kinds because their Showing types share these field names; the clip's
// name comes separately since one calls it state and the other clip.
template <class Showing>
void fill(const Showing& w, std::string_view clip, RenderPose& out) {
    out.clip = clip;
    out.time = w.time;
    out.length = w.length;
    out.fadeFrom = w.from;
    out.fadeFromTime = w.fromTime;
    out.fadeFromLength = w.fromLength;
    out.blend = w.blend;
}

// A component of neither kind leaves the pose as it was.
void poseFrom(Component& animation, RenderPose& out) {
    if (auto* a = exact<Animator>(&animation)) {
        const Animator::Showing w = a->showing();
        fill(w, w.state, out);
    } else if (auto* l = exact<LegacyAnimation>(&animation)) {
        const LegacyAnimation::Showing w = l->showing();
        fill(w, w.clip, out);
    }
}

// Must count by the same rule addCanvas uses when it hands out cells, or a layout group would be
// fitted for a different number of children than it places.
int activeChildren(const GameObject& go) {
    int n = 0;
    for (const GameObject* child : go.transform().children()) n += child->activeSelf() ? 1 : 0;
    return n;
}

GuiRect intersect(const GuiRect& a, const GuiRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // An empty overlap keeps a tiny size: a zero size would read as "no clip".
    return {x0, y0, std::max(x1 - x0, 1e-3f), std::max(y1 - y0, 1e-3f)};
}

// The clamp keeps t outside 0..1 from overshooting either colour.
Vec3 mix(const Vec3& a, const Vec3& b, float t) {
    return lerp(a, b, std::clamp(t, 0.f, 1.f));
}

}  // namespace

// The engine is handed raw pointers to this object and to its draw list, so the destructor has to
// take them back. The draw list gets its size here as well, for code that reads it before the
// first beginFrame.
Presenter::Presenter(Engine& engine) : engine_(engine) {
    engine_.addSystem(this, frame_slots::kScreenSize);
    engine_.addSystem(this, frame_slots::kPresent);
    engine_.setService<DrawList>(&drawList_);
    engine_.setService<Presenter>(this);
    drawList_.screenWidth = width_;
    drawList_.screenHeight = height_;
}

Presenter::~Presenter() {
    engine_.removeSystem(this);
    // A service is withdrawn only while it still points here, so one registered later by another
    // presenter stays in place.
    if (engine_.service<DrawList>() == &drawList_) engine_.setService<DrawList>(nullptr);
    if (engine_.service<Presenter>() == this) engine_.setService<Presenter>(nullptr);
}

// A minimum of 1 keeps the aspect ratio in capture from dividing by zero on a minimised window.
// The draw list and the cameras learn of the new size at the next beginFrame.
void Presenter::setScreenSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

// Clearing here and copying in capture means that the snapshot holds the immediate commands issued
// between the two. A later clear would lose commands already issued this frame.
void Presenter::beginFrame() {
    drawList_.clear();
    drawList_.screenWidth = width_;
    drawList_.screenHeight = height_;
    for (Camera* cam : engine_.findObjectsOfType<Camera>(true)) {
        cam->pixelWidth = width_;
        cam->pixelHeight = height_;
    }
}

void Presenter::present() {
    capture();
}

// The steps depend on each other: the walk needs the blended poses, world canvases need the
// cameras the walk finds, and the sort needs the complete list of canvases.
void Presenter::capture() {
    RenderSnapshot& s = snapshot_;
    const Time& t = engine_.time();
    s.frame = t.frameCount;
    s.time = t.time;
    s.interpolation = t.fixedInterpolation;
    s.width = width_;
    s.height = height_;
    s.cameras.clear();
    s.objects.clear();
    s.terrains.clear();
    s.lights.clear();
    s.canvases.clear();

    // Both hold raw pointers to scene objects, so they are rebuilt for each capture and their
    // entries must not be used in a later frame.
    blended_.clear();
    worldCanvases_.clear();
    engine_.fixedPoses().forEachBlended(
        t.fixedInterpolation, [&](const Transform& tr, const FixedPoses::Pose& p) { blended_[&tr] = p; });
    for (int scene : {Engine::kPersistentScene, engine_.activeSceneId()})
        for (GameObject* root : engine_.rootObjects(scene))
            if (root->activeSelf()) walk(*root, Mat4::identity(), false, nullptr);

    // The main camera first, then the others in the order the walk found them.
    std::stable_partition(s.cameras.begin(), s.cameras.end(), [](const RenderCamera& c) { return c.main; });
    // Projections wait until here because walk fills in a camera's view and planes but leaves the
    // projection open.
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    for (RenderCamera& c : s.cameras)
        c.projection = Mat4::perspective(c.fieldOfView, aspect, c.nearPlane, c.farPlane);
    // This cannot happen during the walk: a canvas may be met before the camera, and addCanvas
    // dereferences mainCamera(). With no main camera the world canvases are left out.
    if (s.mainCamera())
        for (const auto& [go, position] : worldCanvases_) addCanvas(*go, &position);

    const SkyController* sky = engine_.findObjectOfType<SkyController>();
    // Without a SkyController the time is 0.5, noon. The scene's Light is looked up in that case
    // alone; with a controller the sun comes entirely from skyAt.
    s.sky = skyAt(sky ? sky->skyTime : 0.5f);
    if (const Light* light = sky ? nullptr : engine_.findObjectOfType<Light>()) {
        const Vec3 along = light->transform().rotation() * Vec3::forward();
        // A direction too short to normalise keeps the noon sun's direction.
        s.sky.sunDirection = along.length() > 1e-6f ? along.normalized() : s.sky.sunDirection;
        // A NaN or infinite channel becomes 1, since clamp would let a NaN through to the shaders.
        auto channel = [](float c) { return std::isfinite(c) ? std::clamp(c, 0.f, 1.f) : 1.f; };
        s.sky.sunColor = {channel(light->color.x), channel(light->color.y), channel(light->color.z)};
        s.sky.sunIntensity = std::isfinite(light->intensity) ? std::clamp(light->intensity, 0.f, 8.f) : 1.f;
    }
    s.lights.push_back({s.sky.sunDirection, s.sky.sunColor, s.sky.sunIntensity});

    // World canvases come first, so screen canvases are drawn over them. Within each kind a higher
    // sortingOrder comes later, and the stable sort leaves ties in the order they were added.
    // buttonAt relies on this when it searches from the back.
    std::stable_sort(s.canvases.begin(), s.canvases.end(), [](const RenderCanvas& a, const RenderCanvas& b) {
        if (a.worldSpace != b.worldSpace) return a.worldSpace;
        return a.sortingOrder < b.sortingOrder;
    });
    s.draw = drawList_.commands();
    // The overlay follows the frame's own commands, which puts it on top when they are drawn in
    // order.
    s.draw.insert(s.draw.end(), overlay.begin(), overlay.end());
}

bool Presenter::walk(GameObject& go, const Mat4& parentWorld, bool parentBlended, Component* animation) {
    const Transform& tr = go.transform();
    Mat4 world;
    bool blended = parentBlended;
    // A blended pose is already in world space, so it replaces the parent's matrix instead of
    // multiplying with it. Children without a pose of their own follow it through `world`.
    if (auto it = blended_.find(&tr); it != blended_.end()) {
        world = Mat4::trs(it->second.position, it->second.rotation, tr.lossyScale());
        blended = true;
    } else {
        world = parentWorld * localMatrix(tr);
    }
    RenderSnapshot& s = snapshot_;
    const uint32_t id = go.handle().index;
    const Material* material = nullptr;
    // This pass runs before any drawing so that the order of components does not matter: a
    // renderer listed ahead of its Material or Animator still gets them. The first Material wins,
    // while the last enabled animation wins and replaces the inherited one.
    for (const auto& c : go.components()) {
        Component* comp = c.get();
        if (!material) material = exact<Material>(comp);
        if ((exact<Animator>(comp) || exact<LegacyAnimation>(comp)) && comp->enabled()) animation = comp;
    }
    // A renderer's own material goes before the object's Material component; with neither, the
    // defaults of RenderMaterial remain. The tint multiplies whichever colour results.
    auto surface = [&](const Vec3& tint, const Material* chosen = nullptr) {
        RenderMaterial m;
        if (!chosen) chosen = material;
        if (chosen) {
            m.color = chosen->color;
            m.alpha = chosen->alpha;
            m.texture = chosen->mainTexture;
            m.textureOffset = chosen->textureOffset;
            m.textureScale = chosen->textureScale;
        }
        m.color = scale(m.color, tint);
        return m;
    };
    // Center and size are in the object's local space, so the object's own rotation and scale
    // apply on top of them.
    auto place = [&](const Vec3& center, const Quat& turn, const Vec3& size) {
        return world * Mat4::trs(center, turn, size);
    };

    bool drawn = false;
    for (const auto& c : go.components()) {
        if (!c->enabled() || c->destroyRequested()) continue;
        Component* comp = c.get();
        if (auto* mr = exact<MeshRenderer>(comp)) {
            s.objects.push_back({place(mr->center, Quat::identity(), mr->size),
                                 mr->mesh,
                                 surface(mr->color, mr->material.get()),
                                 go.layer(),
                                 id,
                                 mr->castShadows,
                                 {}});
            // back() is the object just pushed, so nothing may be added in between. Primitives
            // have no parts to pose and keep an empty pose.
            if (animation && !mr->mesh.primitive()) poseFrom(*animation, s.objects.back().pose);
            drawn = true;
        } else if (auto* sr = exact<SpriteRenderer>(comp)) {
            // Each step of order brings the tile a hundredth of a unit nearer a camera on -z.
            const float nudge = -0.01f * static_cast<float>(std::clamp(sr->sortingOrder, -1000, 1000));
            // Sprites go out as thin cubes without shadows. Order 5 gives a local z of -0.05, and
            // the clamp to 1000 steps limits the shift to 10 units before the object's scale.
            s.objects.push_back({place({0, 0, nudge}, Quat::identity(), {sr->size.x, sr->size.y, 0.02f}),
                                 "Cube",
                                 surface(sr->color),
                                 go.layer(),
                                 id,
                                 false,
                                 {}});
            drawn = true;
        } else if (auto* cam = exact<Camera>(comp)) {
            RenderCamera rc;
            rc.name = go.name();
            rc.position = world.translation();
            const auto own = blended_.find(&tr);
            rc.rotation = own != blended_.end() ? own->second.rotation : tr.rotation();
            rc.fieldOfView = cam->fieldOfView;
            rc.nearPlane = cam->nearClipPlane;
            // Keeps far beyond near, since equal planes would make the projection divide by zero.
            rc.farPlane = std::max(cam->farClipPlane, cam->nearClipPlane + 0.01f);
            rc.main = go.tag() == "MainCamera";
            rc.view = Mat4::view(rc.position, rc.rotation);
            s.cameras.push_back(std::move(rc));
        } else if (auto* terrain = exact<Terrain>(comp)) {
            addTerrain(*terrain);
        } else if (auto* canvas = exact<Canvas>(comp)) {
            // World canvases are queued with their blended position. A screen canvas is taken from
            // a root object only; one nested below another canvas is reached by that canvas's own
            // visit, and adding it here too would draw it twice.
            if (canvas->renderMode == CanvasRenderMode::WorldSpace)
                worldCanvases_.push_back({&go, world.translation()});
            else if (!go.transform().parent())
                addCanvas(go, nullptr);
        }
    }
    // Walk must run for each active child even once `drawn` is true, because it also collects what
    // is there. Folding this into `drawn = drawn || walk(...)` would skip the remaining siblings.
    for (GameObject* child : tr.children())
        if (child->activeSelf() && walk(*child, world, blended, animation)) drawn = true;
    if (!drawn) {
        // Solid colliders stand in for a model the object and its children do not have yet.
        for (const auto& c : go.components()) {
            auto* col = dynamic_cast<Collider*>(c.get());
            // Triggers mark regions, not solid things, so they get no shape.
            if (!col || !col->enabled() || col->isTrigger || col->destroyRequested()) continue;
            const Vec3 tint = standInColor(go);
            if (auto* box = dynamic_cast<BoxCollider*>(col)) {
                s.objects.push_back(
                    {place(box->center, {}, box->size), "Cube", surface(tint), go.layer(), id, true, {}});
            } else if (auto* sphere = dynamic_cast<SphereCollider*>(col)) {
                const float d = sphere->radius * 2;
                s.objects.push_back({place(sphere->center, {}, {d, d, d}),
                                     "Sphere",
                                     surface(tint),
                                     go.layer(),
                                     id,
                                     true,
                                     {}});
            } else if (auto* cc = dynamic_cast<CharacterController*>(col)) {
                const float d = cc->radius * 2;
                // The height is halved because the capsule mesh is two units tall at scale 1,
                // whereas its width takes the full diameter: radius 0.4 and height 1.8 give {0.8,
                // 0.9, 0.8}.
                s.objects.push_back({place(cc->center, {}, {d, cc->height * 0.5f, d}),
                                     "Capsule",
                                     surface(tint),
                                     go.layer(),
                                     id,
                                     true,
                                     {}});
            } else if (auto* cap = dynamic_cast<CapsuleCollider*>(col)) {
                const float d = cap->radius * 2;
                // The mesh stands along Y, so a capsule along X is turned about Z and one along Z
                // about X.
                const Quat turn = cap->direction == Axis::X   ? Quat::euler({0, 0, 90})
                                  : cap->direction == Axis::Z ? Quat::euler({90, 0, 0})
                                                              : Quat::identity();
                s.objects.push_back({place(cap->center, turn, {d, cap->height * 0.5f, d}),
                                     "Capsule",
                                     surface(tint),
                                     go.layer(),
                                     id,
                                     true,
                                     {}});
            } else {
                continue;
            }
            drawn = true;
        }
    }
    return drawn;
}

// Copies the heights only when the data version or resolution changes, so an unchanged terrain
// costs a shared pointer a frame. A terrain that fails to load is left out of the snapshot.
void Presenter::addTerrain(const Terrain& terrain) {
    std::string error;
    if (!terrain.ensureLoaded(&error)) return;
    TerrainCache& cache = terrains_[&terrain];
    const int n = terrain.samplesPerSide();
    if (!cache.heights || cache.version != terrain.dataVersion() || cache.resolution != n) {
        // A change gets a new vector instead of overwriting the old one, so whoever still holds
        // the earlier heights keeps a consistent set. Rows run along x: with 513 samples a side, x
        // = 2, z = 1 is at index 515.
        auto h = std::make_shared<std::vector<float>>(static_cast<size_t>(n) * static_cast<size_t>(n));
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                (*h)[static_cast<size_t>(z) * static_cast<size_t>(n) + static_cast<size_t>(x)] =
                    terrain.normalizedHeight(x, z);
        cache = {terrain.dataVersion(), n, std::move(h)};
    }
    snapshot_.terrains.push_back(
        {terrain.transform().position(), terrain.size, n, cache.version, cache.heights});
}

// Flattens a canvas tree into widgets in drawing order. A null worldPosition means a screen
// canvas; otherwise a main camera must exist. The root must carry a Canvas, which walk has checked
// for both of its routes here.
void Presenter::addCanvas(GameObject& root, const Vec3* worldPosition) {
    const Canvas* canvas = root.getComponent<Canvas>();
    RenderCanvas rc;
    rc.name = root.transform().path();
    rc.sortingOrder = canvas->sortingOrder;
    GuiRect screen;
    const RectTransform* rootRect = root.getComponent<RectTransform>();
    if (worldPosition) {
        // Facing the screen at the object's place: canvas units become metres at its depth.
        const RenderCamera& cam = *snapshot_.mainCamera();
        const Vec3 d = *worldPosition - cam.position;
        // Depth is measured along the view direction, not as a straight distance, to match the
        // perspective division below.
        const float depth = dot(d, cam.rotation * Vec3::forward());
        // Returns before anything is added, so a canvas behind the near plane or beyond
        // maxDistance leaves no trace in the snapshot.
        if (depth <= cam.nearPlane || depth > canvas->maxDistance) return;
        const float halfHeight = std::tan(cam.fieldOfView * 0.5f * kDeg2Rad);
        const float h = static_cast<float>(height_), w = static_cast<float>(width_);
        // nx and ny run from -1 to 1 across the visible screen, with 0 in the middle.
        const float nx = dot(d, cam.rotation * Vec3::right()) / (depth * halfHeight * (w / h));
        const float ny = dot(d, cam.rotation * Vec3::up()) / (depth * halfHeight);
        rc.worldSpace = true;
        // Pixels for each canvas unit: the view is 2 * depth * halfHeight metres high at that
        // depth. With a 60 degree view, depth 10 and 1080 pixels that is 11.55 m, about 93.5
        // pixels a metre, so a unitSize of 0.01 gives a scale near 0.94.
        rc.scale = std::max(canvas->unitSize, 1e-4f) * h / (2 * depth * halfHeight);
        const Vec3 size = rootRect ? rootRect->sizeDelta : Vec3{100, 100, 0};
        // The centre is turned back into canvas units because toScreen multiplies by the scale
        // again.
        const float cx = (nx + 1) * 0.5f * w / rc.scale, cy = (ny + 1) * 0.5f * h / rc.scale;
        screen = {cx - size.x * 0.5f, cy - size.y * 0.5f, size.x, size.y};
        // The rectangle is already final, so the root must not be laid out inside it by its own
        // RectTransform.
        rootRect = nullptr;
    } else {
        rc.scale = canvas->scaleFor(width_, height_);
        // The whole screen in canvas units: 1920 pixels at scale 2 are 960 units.
        screen = {0, 0, static_cast<float>(width_) / rc.scale, static_cast<float>(height_) / rc.scale};
    }
    MinimapController* map = worldPosition ? nullptr : engine_.findObjectOfType<MinimapController>();
    // Scroll views' contents and how far they are moved; cells given by layout groups.
    std::unordered_map<const GameObject*, std::pair<float, float>> shifts;
    std::unordered_map<const GameObject*, GuiRect> placed;
    // Held in a std::function so that the lambda can call itself. A parent's widgets are added
    // before its children's, so later entries lie on top. `parent` is in canvas units, `clip` in
    // pixels.
    std::function<void(GameObject&, const GuiRect&, const std::string&, const GuiRect&)> visit =
        [&](GameObject& go, const GuiRect& parent, const std::string& path, const GuiRect& clip) {
            const auto* rt = &go == &root ? rootRect : go.getComponent<RectTransform>();
            GuiRect area = rt ? rt->layout(parent) : parent;
            // A cell given by the parent's group overrides the object's own layout. The scroll
            // shift comes after it, since the assignment would otherwise wipe it out.
            if (auto it = placed.find(&go); it != placed.end()) area = it->second;
            if (auto it = shifts.find(&go); it != shifts.end()) {
                area.x += it->second.first;
                area.y += it->second.second;
            }
            if (const auto* group = go.getComponent<LayoutGroup>(); group && group->enabled()) {
                // The group is fitted first because its cells are cut from the fitted area.
                // Inactive children take no cell, so the rest close up.
                area = group->fitted(area, activeChildren(go));
                int index = 0;
                for (GameObject* child : go.transform().children())
                    if (child->activeSelf()) placed[child] = group->cell(area, index++);
            }
            const GuiRect px = toScreen(area, rc.scale, height_);
            auto widget = [&](RenderWidget::Kind kind) {
                RenderWidget w;
                w.kind = kind;
                w.path = path;
                w.rect = px;
                w.clip = clip;
                w.unitScale = rc.scale;
                return w;
            };
            const auto* button = go.getComponent<Button>();
            const bool pressable = button && button->enabled() && button->canPress();
            if (auto* img = go.getComponent<Image>(); img && img->enabled()) {
                RenderWidget w = widget(RenderWidget::Kind::Image);
                w.color = img->color;
                w.alpha = img->alpha;
                if (button && button->enabled() && !pressable) {
                    // An unusable button's picture dims, as its face would.
                    w.color = scale(w.color, {0.55f, 0.55f, 0.55f});
                    w.alpha *= 0.7f;
                }
                w.sprite = img->sprite;
                w.picture = img->picture;
                w.fill = img->fillAmount;
                // A plain cast between two enums: their values must be kept in step when either
                // one changes.
                w.fillMethod = static_cast<RenderWidget::Fill>(img->fillMethod);
                w.sliced = img->sliced;
                w.preserveAspect = img->preserveAspect;
                rc.widgets.push_back(std::move(w));
            }
            // Added after the image so that the caption lies over it, and added even when the
            // button has its own label, because buttonAt looks for this kind of widget.
            if (button && button->enabled()) {
                RenderWidget w = widget(RenderWidget::Kind::Button);
                w.interactable = pressable;
                if (!hasOwnLabel(go)) {
                    w.text = captionOf(go.name());
                    // A caption grows with its button, up to a heading's size.
                    const float size = std::clamp(area.height * 0.38f, 14.f, 32.f);
                    // The limits apply in canvas units, before scaling: a 60 unit high button
                    // gives 22.8, which at scale 1.5 rounds to 34 pixels.
                    w.fontSize = std::max(1, static_cast<int>(std::lround(size * rc.scale)));
                }
                rc.widgets.push_back(std::move(w));
            }
            if (auto* sl = go.getComponent<Slider>(); sl && sl->enabled()) {
                RenderWidget w = widget(RenderWidget::Kind::Slider);
                w.fill = sl->normalizedValue();
                w.interactable = sl->interactable;
                rc.widgets.push_back(std::move(w));
            }
            if (auto* text = go.getComponent<Text>(); text && text->enabled() && !text->text.empty()) {
                RenderWidget w = widget(RenderWidget::Kind::Text);
                w.text = text->text;
                w.color = text->color;
                w.alpha = text->alpha;
                w.fontSize =
                    std::max(1, static_cast<int>(std::lround(static_cast<float>(text->fontSize) * rc.scale)));
                rc.widgets.push_back(std::move(w));
            }
            if (map && map->view.get() == &go) {
                RenderWidget w = widget(RenderWidget::Kind::Map);
                const float zoom = std::max(map->zoom, 1e-3f);
                const Vec3 centre = map->player ? map->player->transform().position() : Vec3{};
                w.mapCentre = centre;
                // The stretch of world the map shows: 200 units wide at zoom 2 covers 100.
                w.mapSpan = area.width / zoom;
                const float spanZ = area.height / zoom;
                for (MinimapMarker* m : map->visibleMarkers()) {
                    const Vec3 at = map->toMap(m->transform().position());
                    // Marks are fractions of the map with v downwards, hence the minus. On a 200
                    // by 200 map at zoom 2, an offset of 50 in both x and z gives u = 0.75 and v =
                    // 0.5 - 50 / 2 / 100 = 0.25. Marks outside 0..1 are dropped.
                    const float u = 0.5f + at.x / std::max(area.width, 1e-3f);
                    const float v = 0.5f - at.z / zoom / std::max(spanZ, 1e-3f);
                    if (u >= 0 && u <= 1 && v >= 0 && v <= 1) w.marks.push_back({u, v, m->icon});
                }
                // The map is centred on the player, so the player's mark is fixed in the middle;
                // being last, it follows the other markers.
                if (map->player) w.marks.push_back({0.5f, 0.5f, {}});
                rc.widgets.push_back(std::move(w));
            }
            // A scroll view clips what is below it to its own rectangle, and moves its content
            // by the part of the content's size beyond it, as far as its positions say.
            GuiRect childClip = clip;
            const ScrollRect* scroll = go.getComponent<ScrollRect>();
            GameObject* content = scroll && scroll->enabled() ? scroll->content.get() : nullptr;
            if (scroll && scroll->enabled()) {
                // A scroll view inside another is limited to the overlap of both; the outermost
                // one starts from its own rectangle.
                childClip = clip.width > 0 ? intersect(clip, px) : px;
                if (content) {
                    const auto* crt = content->getComponent<RectTransform>();
                    // The content's rectangle where it is laid out, below whatever stands between.
                    GuiRect holder = area;
                    for (Transform* up = content->transform().parent(); up && &up->gameObject() != &go;
                         up = up->parent())
                        if (auto* hr = up->gameObject().getComponent<RectTransform>())
                            holder = hr->layout(holder);
                    GuiRect laid = crt ? crt->layout(holder) : holder;
                    if (const auto* group = content->getComponent<LayoutGroup>(); group && group->enabled())
                        laid = group->fitted(laid, activeChildren(*content));
                    // Zero when the content fits, so the shift and the scroll range vanish too.
                    const float extraW = std::max(0.f, laid.width - area.width);
                    const float extraH = std::max(0.f, laid.height - area.height);
                    // Stored before the children are visited, so the visit finds it on reaching
                    // the content. Content 900 high in a 300 high view has 600 to spare: position
                    // 1 shifts by 0 and shows the top, position 0 moves it up by 600 to show the
                    // bottom.
                    shifts[content] = {
                        scroll->horizontal ? -extraW * scroll->horizontalNormalizedPosition : 0,
                        scroll->vertical ? extraH * (1 - scroll->normalizedPosition) : 0};
                    // Tells the input side how far the content can move, in pixels. A scroll view
                    // without content still clips but adds no such widget, so scrollViewAt does
                    // not find it.
                    RenderWidget w = widget(RenderWidget::Kind::Scroll);
                    w.scrollX = scroll->horizontal ? extraW * rc.scale : 0;
                    w.scrollY = scroll->vertical ? extraH * rc.scale : 0;
                    w.clip = {};
                    rc.widgets.push_back(std::move(w));
                }
            }
            // Children receive the shifted area, which is how a scroll carries to everything below
            // the content.
            for (GameObject* child : go.transform().children())
                if (child->activeSelf()) visit(*child, area, path + "/" + child->name(), childClip);
        };
    visit(root, screen, root.transform().path(), {});
    snapshot_.canvases.push_back(std::move(rc));
}

// Derives the sky from the time of day alone, with 0 and 1 both midnight. At noon the elevation is
// 1, `day` is 1 and the sun's intensity 1.1; at midnight `day` is 0 and the moon gives 0.18.
RenderSky Presenter::skyAt(float skyTime) {
    RenderSky sky;
    sky.skyTime = skyTime;
    // The sun rises in the east at 0.25, stands highest at noon and sets in the west at 0.75.
    const float angle = (skyTime - 0.25f) * 2 * kPi;
    const float elevation = std::sin(angle);
    // The fixed z part tilts the sun's path, so that even the noon sun is not straight overhead,
    // and keeps the vector from having zero length.
    const Vec3 toSun = Vec3{std::cos(angle), elevation, 0.35f}.normalized();
    const bool sunUp = elevation > -0.05f;
    // Daylight begins at an elevation of -0.1 and is full from about 0.23. Dusk peaks at the
    // horizon and is gone by 0.25; at sunrise `day` is 0.3 and `dusk` is 1.
    const float day = std::clamp(elevation * 3 + 0.3f, 0.f, 1.f);
    const float dusk = std::clamp(1 - std::abs(elevation) * 4, 0.f, 1.f) * (sunUp ? 1.f : 0.f);
    // At night the light comes from the moon, opposite the sun.
    sky.sunDirection = sunUp ? -toSun : toSun;
    sky.sunColor = sunUp ? mix(Vec3{1, 0.96f, 0.88f}, Vec3{1, 0.55f, 0.3f}, dusk) : Vec3{0.45f, 0.5f, 0.7f};
    sky.sunIntensity = sunUp ? 0.35f + 0.75f * day : 0.18f;
    sky.zenith = mix(Vec3{0.02f, 0.03f, 0.09f}, Vec3{0.22f, 0.45f, 0.85f}, day);
    sky.horizon = mix(mix(Vec3{0.05f, 0.07f, 0.15f}, Vec3{0.68f, 0.8f, 0.92f}, day),
                      Vec3{0.95f, 0.55f, 0.35f}, dusk * 0.7f);
    sky.ambient = mix(Vec3{0.08f, 0.09f, 0.15f}, Vec3{0.55f, 0.57f, 0.62f}, day);
    // Fog in the horizon's colour lets distant ground fade into the sky's edge.
    sky.fogColor = sky.horizon;
    sky.fogDensity = 0.004f;
    return sky;
}

// Counts from the snapshot alone, without a renderer. Objects alike in model, texture and being
// blended or not form one group, so ten such objects are one call and ten instances; a terrain
// adds one to both.
RenderSnapshot::DrawCalls RenderSnapshot::drawCalls() const {
    std::set<std::tuple<std::string, std::string, bool>> groups;
    for (const RenderObject& o : objects) groups.emplace(o.model, o.material.texture, o.material.alpha < 1);
    return {groups.size() + terrains.size(), objects.size() + terrains.size()};
}

// Searches backwards to reach the topmost widget first; x and y are pixels from the top left. A
// button that cannot be pressed is passed over, so one beneath it may answer. The pointer goes
// into the snapshot's own lists and must not be kept past the next capture.
const RenderWidget* RenderSnapshot::buttonAt(float x, float y) const {
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c)
        for (auto w = c->widgets.rbegin(); w != c->widgets.rend(); ++w)
            if (w->kind == RenderWidget::Kind::Button && w->interactable && w->rect.contains(x, y) &&
                (w->clip.width <= 0 || w->clip.contains(x, y)))
                return &*w;
    return nullptr;
}

// Inner scroll views are added after the ones around them, so the backward search gives the
// innermost first. The pointer lasts as long as buttonAt's.
const RenderWidget* RenderSnapshot::scrollViewAt(float x, float y) const {
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c)
        for (auto w = c->widgets.rbegin(); w != c->widgets.rend(); ++w)
            if (w->kind == RenderWidget::Kind::Scroll && w->rect.contains(x, y)) return &*w;
    return nullptr;
}

}  // namespace pb

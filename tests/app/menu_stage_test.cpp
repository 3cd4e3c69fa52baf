// The menu's dogs in view: the hub and the shop each look at their own stage, the dog on show
// (in the look being bought) projects inside the picture, and no opaque backdrop of the
// interface hides it.
#include <gtest/gtest.h>

#include <sstream>

#include "app/headless_player.h"
#include "app/play_script.h"
#include "app/runtime.h"
#include "platform/render/presenter.h"
#include "test_world.h"

namespace pb {
namespace {

// Normalised device coordinates of a world point (the perspective divide included).
Vec3 ndcOf(const Mat4& viewProj, const Vec3& p) {
    // The matrix is stored by columns, so its bottom row, which gives w, sits at indices 3, 7, 11
    // and 15.
    const float* m = viewProj.m;
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    const Vec3 clip = viewProj.transformPoint(p);
    // With w = 4, a clip x of 2 becomes 0.5. A point level with the camera or behind it has no
    // usable projection and gets 99, which fails every range check below instead of landing
    // mirrored inside the picture.
    return w > 1e-6f ? Vec3{clip.x / w, clip.y / w, clip.z / w} : Vec3{99, 99, 99};
}

// One menu state: the timed presses that lead to it and the object paths to look for once the
// script has played.
struct StageCase {
    const char* name;
    const char* script;
    std::vector<const char*> shown;   // objects whose models must be drawn in view
    std::vector<const char*> hidden;  // objects whose models must not be drawn at all
};

// Each case plays its script in a new Runtime, then examines the presenter's last snapshot. Shown
// objects must be drawn near the middle, close to the camera and uncovered; hidden ones must not
// project into the picture.
TEST(MenuStage, TheDogOnShowIsInTheCamerasViewAndNotCovered) {
    const StageCase cases[] = {
        {"hub with a hat and glasses",
         "at 0 pref int Tutorial 1\nat 0.5 press Canvas/MainMenuPanel/PlayButton\n"
         "at 0.8 press Canvas/Hub/HatButtons/Hat1\nat 0.9 press Canvas/Hub/GlassesButtons/Glasses2\n",
         {"HubDog/Body", "HubDog/Hats/HubHat1", "HubDog/Glasses/HubGlasses2"},
         {"HubDog/Hats/HubHat2", "ShopDogs/Rex/Body"}},
        {"shop, the second dog with a hat in the cart",
         "at 0 pref int Tutorial 1\nat 0.5 press Canvas/MainMenuPanel/ShopButton\n"
         "at 0.8 press Canvas/Shop/CharacterPanel/Next\nat 1 pref fund coins 5000\n"
         "at 1.1 press Canvas/Shop/CharacterPanel/DogButton\n"
         "at 1.3 press Canvas/Shop/CharacterPanel/CustomizeButton\nat 1.6 press "
         "Canvas/Shop/CustomizePanel/Items/1\n",
         {"ShopDogs/Bella/Body", "ShopDogs/Bella/Hats/Hat1"},
         {"ShopDogs/Rex/Body", "HubDog/Body"}},
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so preferences and purchases of one script don't reach the
        // next.
        test::TempDir dir;
        app::RuntimeOptions o;
        o.contentDir = app::defaultContentDir();
        o.dataDir = dir.path();
        o.echoLog = false;
        app::Runtime rt(o);
        Presenter presenter(rt.engine());
        // The pixel sums further down use the same 1280 by 720, so the two must change together.
        presenter.setScreenSize(1280, 720);
        std::string error;
        auto script = app::parseScript(c.script, "stage", error);
        ASSERT_TRUE(script) << error;
        app::HeadlessOptions options;
        options.script = script;
        // The later script makes its last press at 1.6 s, which leaves 0.9 s for the menu to
        // settle before the snapshot is read.
        options.seconds = 2.5;
        options.startScene = "MainMenu";
        std::ostringstream out;
        ASSERT_EQ(app::runHeadless(rt, options, out), 0) << out.str();
        const RenderSnapshot& s = presenter.snapshot();
        const RenderCamera* cam = s.mainCamera();
        ASSERT_TRUE(cam) << "a camera looks at the stage";
        const Mat4 viewProj = cam->projection * cam->view;

        for (const char* path : c.shown) {
            SCOPED_TRACE(path);
            GameObject* go = rt.engine().find(path);
            ASSERT_TRUE(go);
            // Snapshot objects carry no path here, so they are matched to the scene object by
            // handle index.
            const RenderObject* drawn = nullptr;
            for (const RenderObject& r : s.objects)
                if (r.objectId == go->handle().index) drawn = &r;
            ASSERT_TRUE(drawn) << "drawn";
            // This is the model's origin, not its bounds, so the limits below leave a margin for
            // its size.
            const Vec3 at = drawn->world.translation();
            const Vec3 ndc = ndcOf(viewProj, at);
            EXPECT_LT(std::abs(ndc.x), 0.6f) << "well inside the picture across";
            EXPECT_LT(std::abs(ndc.y), 0.8f) << "and up and down";
            // Distance along the camera's viewing direction, not straight-line distance, so it
            // compares directly with the near plane.
            const float depth = dot(at - cam->position, cam->rotation * Vec3::forward());
            EXPECT_GT(depth, cam->nearPlane) << "in front of the camera";
            EXPECT_LT(depth, 10.f) << "near enough to see";
            // Where the model is on screen, no big interface picture lies over it.
            const float px = (ndc.x + 1) * 0.5f * 1280, py = (1 - ndc.y) * 0.5f * 720;
            for (const RenderCanvas& canvas : s.canvases)
                for (const RenderWidget& w : canvas.widgets) {
                    // Only images more than half opaque that lie over the model's point count;
                    // text and faint overlays are passed over.
                    if (w.kind != RenderWidget::Kind::Image || w.alpha <= 0.5f || !w.rect.contains(px, py))
                        continue;
                    // The limit is a quarter of the screen, 230400 square pixels: a 400 by 300
                    // picture passes, a full-screen backdrop fails.
                    EXPECT_LT(w.rect.width * w.rect.height, 1280 * 720 / 4.f) << w.path << " covers it";
                }
        }
        for (const char* path : c.hidden) {
            GameObject* go = rt.engine().find(path);
            if (!go) continue;  // hidden: not drawn at all
            bool inView = false;
            for (const RenderObject& r : s.objects) {
                if (r.objectId != go->handle().index) continue;
                const Vec3 ndc = ndcOf(viewProj, r.world.translation());
                const float depth =
                    dot(r.world.translation() - cam->position, cam->rotation * Vec3::forward());
                // An object may still be in the snapshot as long as its origin lies behind the
                // camera or outside the -1 to 1 range, as with a dog standing on another stage.
                inView = inView || (depth > 0 && std::abs(ndc.x) < 1 && std::abs(ndc.y) < 1);
            }
            EXPECT_FALSE(inView) << path << " is out of this stage's picture";
        }
    }
}

}  // namespace
}  // namespace pb

// Pictures of the game, drawn by the OpenGL renderer in a hidden window on the display there is
// (Xvfb with Mesa's software rasteriser in CI). Checked by content, never byte for byte.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

#include "app/desktop_player.h"
#include "app/headless_player.h"
#include "app/play_script.h"
#include "app/runtime.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/dev_overlay.h"
#include "platform/formats/png_image.h"
#include "platform/render/opengl/gl_renderer.h"
#include "platform/render/presenter.h"
#include "platform/scene/content_library.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "test_world.h"

namespace pb {
namespace {

// One hidden window and renderer for the whole program: contexts are slow to make in software.
class Gl {
  public:
    // Built on first use and only once. A failed attempt is not repeated: every later test finds
    // the renderer null and the error still there.
    static Gl& get() {
        static Gl gl;
        return gl;
    }
    DesktopWindow window;
    // Null if the window or the renderer could not be set up. Declared after the window, so it is
    // destroyed first, while the window that carries its context still exists.
    std::unique_ptr<GlRenderer> renderer;
    std::string error;

    // PB_TEST_PICTURES names a folder to keep the pictures in, for a person to look at.
    RgbaImage draw(const RenderSnapshot& s) {
        OffscreenTarget target(s.width, s.height);
        EXPECT_TRUE(target.complete());
        target.bind();
        renderer->render(s, s.width, s.height);
        // OpenGL keeps an error until it is asked for, so one raised by earlier calls outside draw
        // can also surface here.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        RgbaImage img{s.width, s.height, target.read()};
        // An empty value counts as unset. The counter runs on through the whole program, so a test
        // that draws several pictures does not overwrite its own.
        if (const char* keep = std::getenv("PB_TEST_PICTURES"); keep && *keep) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            writePng(std::filesystem::path(keep) /
                         (std::string(info->name()) + "_" + std::to_string(++kept) + ".png"),
                     img);
        }
        return img;
    }
    int kept = 0;

  private:
    Gl() {
        DesktopWindow::Options o;
        o.hidden = true;
        o.width = 640;
        o.height = 360;
        // Returning early leaves the renderer null, which is what SetUp looks for.
        if (!window.open(o, &error)) return;
        renderer = std::make_unique<GlRenderer>(app::defaultContentDir());
        if (!renderer->init(&error)) renderer.reset();
    }
};

class Desktop : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // renderer without checking it.
        ASSERT_TRUE(Gl::get().renderer) << "no OpenGL 3.3 context on this display: " << Gl::get().error;
    }
};

struct Pixel {
    int r, g, b;
};
// Four bytes a pixel, row after row from the top; alpha is left out. In a picture 320 wide, x 3
// and y 2 begin at byte (2 * 320 + 3) * 4 = 2572. Nothing checks the bounds, so callers must stay
// inside the picture.
Pixel at(const RgbaImage& img, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
    return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]};
}

// Plays a script in the game's own content, headless, with a presenter watching.
struct Played {
    // The order of these members matters: they are destroyed from last to first, so the presenter
    // goes before the engine it watches, and the folder goes after the runtime that was given it.
    test::TempDir dir;
    std::unique_ptr<app::Runtime> rt;
    std::unique_ptr<Presenter> presenter;

    Played(const std::string& script, double seconds, int width, int height) {
        app::RuntimeOptions o;
        o.contentDir = app::defaultContentDir();
        o.dataDir = dir.path();
        o.echoLog = false;
        rt = std::make_unique<app::Runtime>(o);
        presenter = std::make_unique<Presenter>(rt->engine());
        // Set before the script runs, so the snapshots taken along the way already have the size
        // the test will draw.
        presenter->setScreenSize(width, height);
        std::string error;
        app::HeadlessOptions h;
        h.script = app::parseScript(script, "test", error);
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and gtest
        // does not allow that in a constructor.
        EXPECT_TRUE(h.script) << error;
        h.seconds = seconds;
        std::ostringstream out;
        EXPECT_EQ(app::runHeadless(*rt, h, out), 0) << out.str();
    }
};

// The preference comes before the load although both are at 0. The two presses get past the cut
// scene and the briefing, and each axis that is pushed is set back to 0 by a later line.
const char* kVillageMinute =
    "at 0 pref int Tutorial 1\n"
    "at 0 load GamePlay\n"
    "at 0.5 press Canvas/CutScenePanel/SkipButton\n"
    "at 1 press Canvas/InstructionPanel/OkButton\n"
    "at 2 axis Vertical 1\n"
    "at 3 axis Vertical 0\n"
    "at 40 axis Horizontal 1\n"
    "at 40.3 axis Horizontal 0\n";

TEST_F(Desktop, VillageAfterAScriptedMinuteIsDrawnWithTheDogInTheMiddle) {
    Played p(kVillageMinute, 60, 480, 270);
    const RenderSnapshot& s = p.presenter->snapshot();
    ASSERT_NE(s.mainCamera(), nullptr) << "the follow camera is live";
    const RgbaImage img = Gl::get().draw(s);

    // Not blank: many colours, sky above and ground below differ.
    std::set<int> colours;
    for (int y = 0; y < img.height; y += 3)
        for (int x = 0; x < img.width; x += 3) {
            const Pixel q = at(img, x, y);
            // Keeps the top five bits of each channel, so shades closer than 8 steps mostly count
            // as one colour. For example (200, 100, 50) becomes 25, 12 and 6, packed as 25990.
            colours.insert((q.r / 8) << 10 | (q.g / 8) << 5 | (q.b / 8));
        }
    EXPECT_GT(colours.size(), 60u);
    const Pixel sky = at(img, img.width / 2, 2);
    EXPECT_GT(sky.b, sky.r) << "a daytime sky is blue at the top";

    // The same picture without the dog: what changed is the dog, and it is near the middle.
    GameObject* dog = p.rt->engine().find("Player");
    ASSERT_NE(dog, nullptr);
    RenderSnapshot without = s;
    std::set<uint32_t> dogParts;
    // The dog is a tree of objects and each part may be drawn on its own, so the handles of all
    // descendants are gathered. It is a std::function because a plain lambda cannot call itself by
    // name.
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
        dogParts.insert(g.handle().index);
        for (GameObject* c : g.transform().children()) collect(*c);
    };
    collect(*dog);
    std::erase_if(without.objects, [&](const RenderObject& o) { return dogParts.count(o.objectId) > 0; });
    // If nothing had been removed, the two pictures would be alike and the checks below would fail
    // with a less telling message.
    ASSERT_LT(without.objects.size(), s.objects.size()) << "the dog is in the picture's objects";
    const RgbaImage alone = Gl::get().draw(without);
    double sx = 0, sy = 0;
    int changed = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Pixel a = at(img, x, y), b = at(alone, x, y);
            // The difference is summed over the three channels; 30 or less is taken as noise. The
            // sums of x and y give the centre of what changed.
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) {
                sx += x;
                sy += y;
                ++changed;
            }
        }
    // Asks for more than 648 of the 480 x 270 pixels, and also guards the divisions below against
    // zero.
    ASSERT_GT(changed, img.width * img.height / 200) << "the dog covers part of the frame";
    // The centre may be off by 72 pixels across and 81 down, since the camera follows the dog and
    // does not pin it.
    EXPECT_NEAR(sx / changed, img.width / 2.0, img.width * 0.15);
    EXPECT_NEAR(sy / changed, img.height / 2.0, img.height * 0.3);
}

// A small interface of its own: one button in the middle of a 1280x720 canvas.
struct ButtonWorld {
    test::TestWorld world;
    Presenter presenter{world.engine};
    int presses = 0;
    GameObject* canvas = nullptr;

    ButtonWorld() {
        canvas = &world.make<Canvas>("Canvas");
        GameObject& b = world.make<RectTransform, Button>("Go", &canvas->transform());
        b.getComponent<RectTransform>()->sizeDelta = {200, 80, 0};
        // The listener keeps a pointer to this object, so a ButtonWorld must stay where it was
        // built and not be copied or moved.
        b.getComponent<Button>()->addListener([this] { ++presses; });
        GameObject& corner = world.make<RectTransform, Button>("Corner", &canvas->transform());
        auto* rt = corner.getComponent<RectTransform>();
        // With anchors and pivot on the same corner, the whole 120 x 60 button lies inside the
        // canvas instead of hanging half out of it.
        rt->anchorMin = rt->anchorMax = rt->pivot = {1, 0, 0};
        rt->sizeDelta = {120, 60, 0};
    }
};

// Left-button events as SDL hands them to the window, at window pixels.
void pushMouse(DesktopWindow& win, Uint32 type, int x, int y, int dx = 0, int dy = 0) {
    // SDL_Event is a union, so only the member that belongs to the type may be filled. The event
    // is merely queued here; nothing reacts until the window is polled.
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(win.handle());
        // Motion is reported with the left button held, which makes it a drag and not a plain
        // move.
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.windowID = SDL_GetWindowID(win.handle());
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// Polls the window and passes its pointer events on as the player's window does; the presses made.
int pointerEvents(DesktopWindow& win, Engine& engine, const RenderSnapshot& snapshot, PressGesture& gesture) {
    int pressed = 0;
    // One poll takes all events queued so far, and they are all judged against the same snapshot:
    // pressing down and letting go can both be handled in one call.
    for (const auto& p : win.poll().pointer) {
        const std::string path = app::pointerEvent(engine, snapshot, gesture, p);
        GameObject* go = path.empty() ? nullptr : engine.find(path);
        Button* b = go ? go->getComponent<Button>() : nullptr;
        // pointerEvent only names what was clicked; the press itself happens here. It counts only
        // if the button accepts it, which is how the test sees an unusable button refuse.
        pressed += b && b->press() ? 1 : 0;
    }
    return pressed;
}

TEST_F(Desktop, MouseClickOnAButtonFiresItOnRelease) {
    ButtonWorld w;
    DesktopWindow& win = Gl::get().window;
    // The window is shared by all tests, so events left over from an earlier one are drained
    // first.
    win.poll();
    // The size is asked for and not assumed, because another test may have resized the window.
    w.presenter.setScreenSize(win.width(), win.height());
    // The snapshot is empty of buttons until a frame has been run and laid out.
    w.world.frames(1);
    PressGesture gesture;
    auto events = [&] { return pointerEvents(win, w.world.engine, w.presenter.snapshot(), gesture); };
    const int cx = win.width() / 2, cy = win.height() / 2;
    pushMouse(win, SDL_MOUSEBUTTONDOWN, cx, cy);
    EXPECT_EQ(events(), 0) << "nothing happens while the button is held";
    EXPECT_EQ(w.presses, 0);
    // Let go 3 pixels to the side: a small slip of the hand must still count as a click.
    pushMouse(win, SDL_MOUSEBUTTONUP, cx + 3, cy);
    EXPECT_EQ(events(), 1) << "released over the same button";
    EXPECT_EQ(w.presses, 1);
    EXPECT_TRUE(w.world.log().containsEvent("pressed Canvas/Go"));

    // Both events wait in the queue and are handled by one poll. The press began on the button in
    // the middle but ended at the window's corner, so it must not fire.
    pushMouse(win, SDL_MOUSEBUTTONDOWN, cx, cy);
    pushMouse(win, SDL_MOUSEBUTTONUP, 2, 2);
    EXPECT_EQ(events(), 0) << "slid off the button before letting go";
    pushMouse(win, SDL_MOUSEBUTTONDOWN, 2, 2);
    pushMouse(win, SDL_MOUSEBUTTONUP, 2, 2);
    EXPECT_EQ(events(), 0) << "a click beside every button presses nothing";
    EXPECT_EQ(w.presses, 1);

    w.canvas->transform().find("Go")->gameObject().getComponent<Button>()->interactable = false;
    // Another frame is needed for the snapshot to carry the button's new state, since clicks are
    // matched against the snapshot.
    w.world.frames(1);
    pushMouse(win, SDL_MOUSEBUTTONDOWN, cx, cy);
    pushMouse(win, SDL_MOUSEBUTTONUP, cx, cy);
    EXPECT_EQ(events(), 0) << "an unusable button takes no click";
}

TEST_F(Desktop, DragStartingOnAListButtonScrollsInsteadOfPressing) {
    test::TestWorld world;
    Presenter presenter(world.engine);
    GameObject& canvas = world.make<Canvas>("Canvas");
    GameObject& view = world.make<RectTransform, ScrollRect>("View", &canvas.transform());
    // The view shows 200 of the content's 800 units, which leaves 600 to scroll.
    view.getComponent<RectTransform>()->sizeDelta = {300, 200, 0};
    GameObject& content = world.make<RectTransform>("Content", &view.transform());
    content.getComponent<RectTransform>()->sizeDelta = {300, 800, 0};
    // A row filling the list, so every drag starts on a button.
    GameObject& row = world.make<RectTransform, Button>("Row", &content.transform());
    // Anchors at 0 and 1 stretch the row over the whole content.
    row.getComponent<RectTransform>()->anchorMin = {0, 0, 0};
    row.getComponent<RectTransform>()->anchorMax = {1, 1, 0};
    int presses = 0;
    row.getComponent<Button>()->addListener([&] { ++presses; });
    auto& scroll = *view.getComponent<ScrollRect>();
    scroll.content = &content;
    DesktopWindow& win = Gl::get().window;
    win.poll();
    presenter.setScreenSize(win.width(), win.height());
    world.frames(1);
    // A drag starts beyond 10 pixels: the 6 moved first stay below that, the 14 of the later step
    // go over it.
    PressGesture gesture(10);
    auto events = [&] { return pointerEvents(win, world.engine, presenter.snapshot(), gesture); };
    const int cx = win.width() / 2, cy = win.height() / 2;
    const float before = scroll.normalizedPosition;

    pushMouse(win, SDL_MOUSEBUTTONDOWN, cx, cy);
    pushMouse(win, SDL_MOUSEMOTION, cx, cy - 6, 0, -6);
    EXPECT_EQ(events(), 0);
    EXPECT_FLOAT_EQ(scroll.normalizedPosition, before) << "a wobble under the threshold scrolls nothing";
    pushMouse(win, SDL_MOUSEBUTTONUP, cx, cy - 6);
    // The same path as a click with a slight wobble: under the threshold, the gesture stays a
    // press.
    EXPECT_EQ(events(), 1) << "and still presses";

    pushMouse(win, SDL_MOUSEBUTTONDOWN, cx, cy);
    // Small steps, so the pointer stays over the list at any window size.
    pushMouse(win, SDL_MOUSEMOTION, cx, cy - 14, 0, -14);
    // The second step brings the drag to 28 pixels in all. The first step already crosses the
    // threshold; this one moves on while the drag is running.
    pushMouse(win, SDL_MOUSEMOTION, cx, cy - 28, 0, -14);
    pushMouse(win, SDL_MOUSEBUTTONUP, cx, cy - 28);
    EXPECT_EQ(events(), 0) << "the drag cancelled the press";
    // Still the one press from the first half of the test.
    EXPECT_EQ(presses, 1);
    EXPECT_NE(scroll.normalizedPosition, before) << "and moved the list with the pointer";
}

TEST_F(Desktop, ResizedWindowKeepsTheInterfaceInside) {
    Played p(
        "at 0 pref int Tutorial 1\n"
        "at 0 load GamePlay\n"
        "at 0.5 press Canvas/CutScenePanel/SkipButton\n"
        "at 1 press Canvas/InstructionPanel/OkButton\n",
        2, 1280, 720);
    DesktopWindow& win = Gl::get().window;
    // Wide, large, upright and 4:3 shapes, so that anchoring is tried with both the width and the
    // height as the tight side.
    for (auto [w, h] : {std::pair{640, 360}, {1600, 900}, {720, 1280}, {1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // A window system need not grant the size asked for, so the real one is read after
        // polling. The shared window keeps its last size for whichever test comes next.
        win.setSize(w, h);
        win.poll();
        p.presenter->setScreenSize(win.width(), win.height());
        // A frame has to run before the snapshot follows the new screen size.
        p.rt->engine().frame(1.f / 60);
        const RenderSnapshot& s = p.presenter->snapshot();
        EXPECT_EQ(s.width, win.width());
        size_t widgets = 0;
        for (const RenderCanvas& c : s.canvases)
            for (const RenderWidget& wd : c.widgets) {
                ++widgets;
                // Half a pixel of slack on every side allows for rounding when the layout is
                // scaled.
                EXPECT_GE(wd.rect.x, -0.5f) << wd.path;
                EXPECT_GE(wd.rect.y, -0.5f) << wd.path;
                EXPECT_LE(wd.rect.x + wd.rect.width, static_cast<float>(s.width) + 0.5f) << wd.path;
                EXPECT_LE(wd.rect.y + wd.rect.height, static_cast<float>(s.height) + 0.5f) << wd.path;
            }
        // Without this, a snapshot that had lost its widgets would pass all the bounds checks.
        EXPECT_GT(widgets, 10u);
        // The picture of it: the pause button's face is drawn inside the top right corner.
        const RgbaImage img = Gl::get().draw(s);
        for (const RenderCanvas& c : s.canvases)
            for (const RenderWidget& wd : c.widgets)
                if (wd.path == "Canvas/GameBtns/PauseButton" && wd.kind == RenderWidget::Kind::Button) {
                    // Above its caption, inside its border.
                    const Pixel q = at(img, static_cast<int>(wd.rect.x + wd.rect.width * 0.5f),
                                       static_cast<int>(wd.rect.y + wd.rect.height * 0.14f));
                    EXPECT_GT(q.r, 180) << "the button face is light";
                }
    }
}

TEST_F(Desktop, DeveloperOverlayShowsOnF1AndTakesTheClicksOnIt) {
    DevOverlay overlay;
    ASSERT_TRUE(overlay.init());
    SDL_Event f1{};
    f1.type = SDL_KEYDOWN;
    f1.key.keysym.sym = SDLK_F1;
    EXPECT_FALSE(overlay.shown());
    EXPECT_TRUE(overlay.handleEvent(&f1));
    EXPECT_TRUE(overlay.shown());

    RenderSnapshot s;
    s.width = 400;
    s.height = 300;
    OffscreenTarget target(s.width, s.height);
    // Both pictures start from the same empty scene in the same target, so the overlay is the only
    // difference between them.
    auto picture = [&](bool withOverlay) {
        target.bind();
        Gl::get().renderer->render(s, s.width, s.height);
        // Two frames: a window takes its size in the first.
        for (int i = 0; i < (withOverlay ? 2 : 0); ++i)
            overlay.draw(1.f / 60, s.width, s.height, [] {
                ImGui::SetNextWindowPos(ImVec2(10, 10));
                ImGui::SetNextWindowSize(ImVec2(200, 120));
                ImGui::Begin("Probe");
                ImGui::Text("frame time");
                ImGui::End();
            });
        return RgbaImage{s.width, s.height, target.read()};
    };
    const RgbaImage plain = picture(false), shown = picture(true);
    int changed = 0;
    // Walks exactly the place given to the window: 200 by 120 pixels from (10, 10).
    for (int y = 10; y < 130; ++y)
        for (int x = 10; x < 210; ++x) {
            const Pixel a = at(plain, x, y), b = at(shown, x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 20 ? 1 : 0;
        }
    // At least half of the 24000 pixels must change; the rest may happen to look like the backdrop
    // through a translucent window.
    EXPECT_GT(changed, 200 * 120 / 2) << "the overlay's window covers its place";
    EXPECT_EQ(at(plain, 350, 250).r, at(shown, 350, 250).r) << "and nothing beside it";

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 50;
    click.button.y = 50;
    overlay.draw(1.f / 60, s.width, s.height, [] {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::Begin("Probe");
        ImGui::End();
    });
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 50;
    move.motion.y = 50;
    // ImGui decides whether the pointer is over a window when a new frame begins. So the window is
    // drawn once, the pointer moved onto it and another frame drawn, and only then can the overlay
    // know that the click is its own.
    overlay.handleEvent(&move);
    overlay.draw(1.f / 60, s.width, s.height, [] {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::Begin("Probe");
        ImGui::End();
    });
    EXPECT_TRUE(overlay.handleEvent(&click)) << "a click on the overlay is the overlay's";
    overlay.toggle();
    EXPECT_FALSE(overlay.handleEvent(&click)) << "a hidden overlay takes nothing";
    // The offscreen target is about to be destroyed, so drawing is handed back to the window's own
    // framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A snapshot of models standing in a row on nothing, seen from in front, at noon.
RenderSnapshot lineup(const std::vector<std::string>& models, const RenderPose& pose = {}) {
    RenderSnapshot s;
    s.width = 320;
    s.height = 200;
    RenderCamera cam;
    cam.main = true;
    cam.position = {0, 0.7f, 3.2f};
    // The camera stands at z 3.2, is turned by 180 degrees to face the origin, and looks 8 degrees
    // down.
    cam.rotation = Quat::euler({8, 180, 0});
    // The view matrix does not follow the position by itself: a caller that moves the camera
    // afterwards must compute it again, as the row of all models does.
    cam.view = Mat4::view(cam.position, cam.rotation);
    s.cameras.push_back(cam);
    s.sky = Presenter::skyAt(0.5f);
    const float step = 1.4f;
    for (size_t i = 0; i < models.size(); ++i) {
        RenderObject o;
        // Centres the row on x 0. Five models stand at -2.8, -1.4, 0, 1.4 and 2.8; a single one
        // stands at 0. With no models the loop is never entered, so the subtraction from a size of
        // zero does not come into play.
        const float x = (static_cast<float>(i) - static_cast<float>(models.size() - 1) / 2) * step;
        // Turned by 35 degrees, so that a model shows some of its side as well as its front.
        o.world = Mat4::trs({x, 0, 0}, Quat::euler({0, 35, 0}), Vec3::one());
        o.model = models[i];
        o.pose = pose;
        s.objects.push_back(o);
    }
    return s;
}

// Counts pixels whose channels differ by more than 30 in sum. Both pictures must have the same
// size. With grey given, changed pixels whose colour in the first picture is nearly neutral are
// added to it, so the caller sets it to 0. For (120, 118, 110) against (90, 150, 200) the sum is
// 30 + 32 + 90 = 152, and red lies within 25 of the others: changed and grey.
int pixelsChanged(const RgbaImage& a, const RgbaImage& b, int* grey = nullptr) {
    int changed = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Pixel p = at(a, x, y), q = at(b, x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) <= 30) continue;
            ++changed;
            if (grey && std::abs(p.r - p.b) < 25 && std::abs(p.r - p.g) < 25) ++*grey;
        }
    return changed;
}

TEST_F(Desktop, ModelFromContentIsDrawnWithItsColoursAndPosedByItsClip) {
    // The same camera and sky with no model, so that the difference from it is the model alone.
    const RgbaImage empty = Gl::get().draw(lineup({}));
    const RgbaImage wolf = Gl::get().draw(lineup({"Wolf"}));
    int grey = 0;
    // The wolf's picture goes first because grey is judged on the first argument; the other way
    // round it would describe the backdrop.
    const int drawn = pixelsChanged(wolf, empty, &grey);
    EXPECT_GT(drawn, 1500) << "the wolf covers a good part of the middle";
    EXPECT_GT(grey, drawn * 2 / 3) << "in the grey of its fur, read from the file";

    // The same wolf at the end of its death clip lies on its side; half through a cross-fade
    // from idle it is somewhere between.
    RenderPose dead;
    dead.clip = "die";
    // The time equals the length, which is the very end of the clip.
    dead.time = 1.5f;
    dead.length = 1.5f;
    const RgbaImage lying = Gl::get().draw(lineup({"Wolf"}, dead));
    EXPECT_GT(pixelsChanged(lying, wolf), 500) << "the renderer poses the nodes";
    RenderPose fading = dead;
    fading.fadeFrom = "idle";
    fading.blend = 0.5f;
    const RgbaImage half = Gl::get().draw(lineup({"Wolf"}, fading));
    // Compared with both ends of the fade: a renderer that ignored the blend would show one of the
    // two poses exactly and fail one of these checks.
    EXPECT_GT(pixelsChanged(half, wolf), 100);
    EXPECT_GT(pixelsChanged(half, lying), 100);

    // A model the content lacks is still seen, as a box.
    EXPECT_GT(pixelsChanged(Gl::get().draw(lineup({"NoSuchModel"})), empty), 300);
}

TEST_F(Desktop, RepeatedModelsAreDrawnWithOneCallForEachPart) {
    const RenderSnapshot one = lineup({"Wolf"});
    Gl::get().draw(one);
    // The stats are read right after a draw, as the next one changes them.
    const int single = Gl::get().renderer->stats().drawCalls;
    const RenderSnapshot pack = lineup({"Wolf", "Wolf", "Wolf", "Wolf", "Wolf"});
    Gl::get().draw(pack);
    EXPECT_EQ(Gl::get().renderer->stats().drawCalls, single) << "five wolves cost what one does";
    // The five wolves must come to more than 50 instances, over ten parts each. This shows that
    // the parts were really drawn and that the equal number of calls is not due to wolves left
    // out.
    EXPECT_GT(Gl::get().renderer->stats().instances, 5 * 10);
    // Every model of the content stands in a row, for a person to look at (PB_TEST_PICTURES).
    std::vector<std::string> all;
    for (const auto& f : std::filesystem::directory_iterator(app::defaultContentDir() / "models"))
        if (f.path().extension() == ".gltf") all.push_back(f.path().stem().string());
    // A directory is listed in no fixed order; sorting keeps each model in the same place from run
    // to run.
    std::sort(all.begin(), all.end());
    RenderSnapshot row = lineup(all);
    row.width = 1600;
    // The whole row needs a camera farther back and higher up. No pixel is checked here, but draw
    // still fails on an OpenGL error.
    row.cameras[0].position = {0, 2.5f, 16};
    row.cameras[0].view = Mat4::view(row.cameras[0].position, row.cameras[0].rotation);
    Gl::get().draw(row);
}

TEST_F(Desktop, SpritesAreDrawnFilledAndClipped) {
    RenderSnapshot s;
    s.width = 300;
    s.height = 100;
    RenderCanvas c;
    // Collects widgets in c, which is copied into the snapshot below, so all images must be added
    // before that. Where no clip is passed, the picture is drawn whole.
    auto image = [&](GuiRect r, const char* sprite, float fill, RenderWidget::Fill method,
                     GuiRect clip = {}) {
        RenderWidget w;
        w.kind = RenderWidget::Kind::Image;
        w.rect = r;
        w.sprite = sprite;
        w.fill = fill;
        w.fillMethod = method;
        w.clip = clip;
        c.widgets.push_back(w);
    };
    image({0, 0, 100, 100}, "star", 1, RenderWidget::Fill::Horizontal);
    // Filled to one half from the left: x 100 to 150 is drawn and the rest up to 200 is not. The
    // samples at 125 and 175 lie in the middle of each part.
    image({100, 0, 100, 100}, "round", 0.5f, RenderWidget::Fill::Horizontal);
    // The clip keeps the upper half, y 0 to 50, of a picture 100 high, hence the samples at y 25
    // and 75.
    image({200, 0, 100, 100}, "round", 1, RenderWidget::Fill::Horizontal, {200, 0, 100, 50});
    s.canvases.push_back(c);
    const RgbaImage img = Gl::get().draw(s);
    const Pixel star = at(img, 50, 50), corner = at(img, 3, 3);
    EXPECT_GT(star.r, 200) << "the star's gold is drawn from its picture";
    EXPECT_GT(star.g, 150);
    EXPECT_LT(star.b, 120);
    // Dark in all channels is not asked for; low red is enough to tell the backdrop from the gold.
    EXPECT_LT(corner.r, 80) << "the picture's clear corner shows the backdrop";
    EXPECT_GT(at(img, 125, 50).r, 200) << "the filled half of the round picture";
    EXPECT_LT(at(img, 175, 50).r, 80) << "the unfilled half";
    EXPECT_GT(at(img, 250, 25).r, 200) << "inside the clip";
    EXPECT_LT(at(img, 250, 75).r, 80) << "cut off below the clip";
}

TEST_F(Desktop, PicturesMadeAtRunTimeAreDrawnReplacedAndADamagedOneShowsItsTint) {
    auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
        auto img = std::make_shared<RgbaImage>();
        img->width = 8;
        img->height = 4;
        // 8 x 4 gives 32 pixels of four bytes, 128 in all.
        for (int i = 0; i < 32; ++i) img->pixels.insert(img->pixels.end(), {r, g, b, 255});
        return img;
    };
    auto frame = [](std::shared_ptr<const RgbaImage> picture) {
        RenderSnapshot s;
        s.width = 100;
        s.height = 100;
        RenderCanvas c;
        RenderWidget w;
        w.kind = RenderWidget::Kind::Image;
        // The path is the same for every picture, so a later one has to take the place of an
        // earlier one for the same widget.
        w.path = "HousePromo/Banner";
        w.rect = {0, 0, 100, 100};
        w.color = {0.2f, 0.9f, 0.2f};    // the tint, seen only without a picture
        w.sprite = "promo/picture.png";  // no such sprite in the content
        w.picture = std::move(picture);
        c.widgets.push_back(w);
        s.canvases.push_back(c);
        return Gl::get().draw(s);
    };
    auto orange = solid(230, 120, 30);
    Pixel p = at(frame(orange), 50, 50);
    // Each channel is multiplied by the tint: 230 * 0.2 = 46 for red and 120 * 0.9 = 108 for
    // green, each give or take 12.
    EXPECT_NEAR(p.r, 230 * 0.2, 12) << "the picture under the widget's tint";
    EXPECT_NEAR(p.g, 120 * 0.9, 12);
    auto blue = solid(60, 140, 220);
    p = at(frame(blue), 50, 50);
    // Here 220 * 0.2 = 44 and 140 * 0.9 = 126. Had the orange picture stayed, its blue of 30 * 0.2
    // = 6 would be far off.
    EXPECT_NEAR(p.b, 220 * 0.2, 12) << "a new picture replaces the old one";
    EXPECT_NEAR(p.g, 140 * 0.9, 12);
    // Gives up the test's hold on the first picture. If that frees it, the next one may be
    // allocated at the same address, so an address alone would not tell the two apart.
    orange.reset();
    auto damaged = solid(255, 0, 0);
    damaged->pixels.resize(10);  // fewer bytes than its size says
    testing::internal::CaptureStderr();
    p = at(frame(damaged), 50, 50);
    const std::string said = testing::internal::GetCapturedStderr();
    // The tint alone gives a green of 0.9 * 255, about 230, and a red of 51. The damaged picture
    // is pure red, so any of it showing would break both limits.
    EXPECT_GT(p.g, 200) << "drawn as its plain tint";
    EXPECT_LT(p.r, 70);
    EXPECT_NE(said.find("HousePromo/Banner"), std::string::npos) << said;
    // Reading the captured text ends the capture, so the second draw needs a new one.
    testing::internal::CaptureStderr();
    frame(damaged);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said once";
}

// The screenshot command against a local web server that serves the test ad configuration and
// its pictures: the menu's exit panel shows the downloaded banner and icon pictures.
TEST_F(Desktop, ScreenshotDrawsTheDownloadedPromotionPictures) {
    const auto folder = app::defaultContentDir() / "ads" / "test";
    httplib::Server server;
    std::string base;
    // The handler takes base by reference, because the address is known only after a port has been
    // bound. Names with a further slash and names that are no file in the folder get a 404.
    server.Get(R"(/ads/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        if (name.find('/') != std::string::npos || !std::filesystem::is_regular_file(folder / name)) {
            res.status = 404;
            return;
        }
        std::ifstream in(folder / name, std::ios::binary);
        std::string body(std::istreambuf_iterator<char>(in), {});
        // The configuration files carry {base} where the server's address belongs. The loop ends
        // because the address itself does not contain that text.
        if (name.ends_with(".xml"))
            for (size_t at; (at = body.find("{base}")) != std::string::npos;) body.replace(at, 6, base);
        res.set_content(body, name.ends_with(".xml") ? "text/xml" : "image/png");
    });
    // Any free port will do, which lets test runs share a machine. Binding comes before listening,
    // so base is filled in before the first request can arrive.
    const int port = server.bind_to_any_port("127.0.0.1");
    base = "http://127.0.0.1:" + std::to_string(port) + "/ads/";
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    test::TempDir dir;
    // Points the executable's ad configuration at the local server, so the pictures come from
    // there.
    std::ofstream(dir.path() / "settings.json") << R"({"services": {"adConfigUrl": ")" << base << R"("}})";
    // The exit panel is opened at 3 s and the picture taken at 3.5, which leaves the downloads the
    // time before that to arrive.
    std::ofstream(dir.path() / "shot.txt")
        << "at 0 pref int Tutorial 1\nat 0 load MainMenu\nat 3 press Canvas/MainMenuPanel/ExitButton\n";
    const auto png = dir.path() / "shot.png";
    const std::string cmd = std::string(PB_PAWBOUND_EXE) + " screenshot --script " +
                            (dir.path() / "shot.txt").string() + " --at 3.5 --size 640x360 --out " +
                            png.string() + " --config " + (dir.path() / "settings.json").string() +
                            " --data-dir " + (dir.path() / "data").string() + " > " +
                            (dir.path() / "log").string() + " 2>&1";
    // Blocks until the command has ended, while the server answers from its own thread.
    const int rc = std::system(cmd.c_str());
    // The server is stopped and its thread joined before any fatal assertion: leaving the test
    // with the thread still joinable would terminate the whole program.
    server.stop();
    listener.join();
    ASSERT_EQ(rc, 0);
    RgbaImage img;
    std::string error;
    ASSERT_TRUE(readPng(png, img, &error)) << error;
    if (const char* keep = std::getenv("PB_TEST_PICTURES"); keep && *keep)
        std::filesystem::copy_file(png, std::filesystem::path(keep) / "promotion_screenshot.png",
                                   std::filesystem::copy_options::overwrite_existing);
    // Pixels of the two banner pictures (one is drawn) and of the icon, by their colours.
    auto count = [&](Pixel want, int fromY) {
        int n = 0;
        for (int y = fromY; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Pixel p = at(img, x, y);
                if (std::abs(p.r - want.r) < 12 && std::abs(p.g - want.g) < 12 && std::abs(p.b - want.b) < 12)
                    ++n;
            }
        return n;
    };
    // Only the lowest third is searched, rows 240 to 359 of 360. Either banner may have been
    // chosen, so the counts for both colours are added.
    const int banner = count({230, 120, 30}, img.height * 2 / 3) + count({60, 140, 220}, img.height * 2 / 3);
    EXPECT_GT(banner, 2000) << "the banner's downloaded picture along the bottom";
    EXPECT_GT(count({120, 90, 60}, 0), 400) << "the icon's downloaded picture by the exit panel";
}

TEST_F(Desktop, WheelAndDragScrollTheListUnderThePointer) {
    test::TestWorld world;
    Presenter presenter(world.engine);
    GameObject& canvas = world.make<Canvas>("Canvas");
    GameObject& view = world.make<RectTransform, ScrollRect>("View", &canvas.transform());
    view.getComponent<RectTransform>()->sizeDelta = {300, 200, 0};
    GameObject& content = world.make<RectTransform>("Content", &view.transform());
    content.getComponent<RectTransform>()->sizeDelta = {300, 800, 0};
    auto& scroll = *view.getComponent<ScrollRect>();
    scroll.content = &content;
    world.frames(1);
    // 600 units (and pixels, at 1280x720) beyond the view: a notch of the wheel is 60 of them.
    EXPECT_TRUE(app::scrollAt(world.engine, presenter.snapshot(), 640, 360, 0, app::kWheelStep));
    // One notch is 60 of the 600 hidden units, a tenth, and the list starts at 1, the top: 1 - 0.1
    // = 0.9.
    EXPECT_NEAR(scroll.normalizedPosition, 0.9f, 1e-5);
    EXPECT_TRUE(app::scrollAt(world.engine, presenter.snapshot(), 640, 360, 0, -1000));
    // The position stops at its limit, however far the wheel asks it to go.
    EXPECT_FLOAT_EQ(scroll.normalizedPosition, 1) << "not past the top";
    // The view covers x 490 to 790 and y 260 to 460 on a 1280 x 720 screen, so (10, 10) is outside
    // it. The return value says that no list took the scroll, and the position stays.
    EXPECT_FALSE(app::scrollAt(world.engine, presenter.snapshot(), 10, 10, 0, 60)) << "no list there";
    EXPECT_FLOAT_EQ(scroll.normalizedPosition, 1);
}

TEST_F(Desktop, WindowTitleIsTheProductName) {
    DesktopWindow& win = Gl::get().window;
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "scenes");
    std::ofstream(dir.path() / "project.json") << R"({"productName": "Tail Quest"})";
    ContentLibrary content(dir.path());
    EXPECT_EQ(app::productName(content), "Tail Quest");
    SDL_SetWindowTitle(win.handle(), app::productName(content).c_str());
    EXPECT_STREQ(SDL_GetWindowTitle(win.handle()), "Tail Quest");
    // The file is replaced and a second library opened on the folder, so the name is read afresh.
    std::ofstream(dir.path() / "project.json") << R"({"productName": 7})";
    ContentLibrary odd(dir.path());
    EXPECT_EQ(app::productName(odd), "Pawbound") << "a name that is not text falls back to the game's own";
}

TEST_F(Desktop, ScreenshotCommandWritesAPictureOfTheAskedSize) {
    test::TempDir dir;
    const auto script = dir.path() / "shot.txt";
    std::ofstream(script) << "at 0 pref int Tutorial 1\n"
                             "at 0 load GamePlay\n"
                             "at 0.5 press Canvas/CutScenePanel/SkipButton\n"
                             "at 1 press Canvas/InstructionPanel/OkButton\n";
    const auto png = dir.path() / "shot.png";
    const std::string cmd = std::string(PB_PAWBOUND_EXE) + " screenshot --script " + script.string() +
                            " --at 3 --size 320x200 --out " + png.string() + " --data-dir " +
                            (dir.path() / "data").string() + " > " + (dir.path() / "log").string() + " 2>&1";
    // The command runs as a process of its own with its own data folder; a result other than 0
    // ends the test, as there would be no picture to read.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    RgbaImage img;
    std::string error;
    ASSERT_TRUE(readPng(png, img, &error)) << error;
    EXPECT_EQ(img.width, 320);
    EXPECT_EQ(img.height, 200);
    const std::string bad = std::string(PB_PAWBOUND_EXE) + " screenshot --script " + script.string() +
                            " --at 1 --size 10x99999 --out " + png.string() + " > /dev/null 2>&1";
    // A height of 99999 must be refused. Only the failure itself is checked, since the output is
    // thrown away.
    EXPECT_NE(std::system(bad.c_str()), 0);
}

}  // namespace
}  // namespace pb

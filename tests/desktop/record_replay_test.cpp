// play --record: a desktop session, driven by SDL events as a person makes them, written as a play
// script that replays headless to the same timeline and the same place of the dog.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/desktop_player.h"
#include "app/headless_player.h"
#include "app/play_script.h"
#include "app/runtime.h"
#include "app/session_recorder.h"
#include "game/quests/quest_manager.h"
#include "platform/render/presenter.h"
#include "test_world.h"

namespace pb {
namespace {

// The live and the replayed run both take their options from here, so the seed of 5, the date and
// the content are equal and cannot make the timelines differ. The data directory is the one part
// passed in: the two runs get separate ones, so that whatever the first leaves there does not
// reach the second.
app::RuntimeOptions runtimeOptions(const std::filesystem::path& data) {
    app::RuntimeOptions o;
    o.contentDir = app::defaultContentDir();
    o.dataDir = data;
    o.seed = 5;
    o.echoLog = false;
    o.date = CalendarDate{2027, 1, 4};
    return o;
}

// The timeline without its closing reason: a window is closed, a replay reads its quit line.
std::vector<std::string> timeline(const std::string& text) {
    // The lines are kept in order and without their line ends, so comparing two results finds a
    // line that moved as well as one that is missing.
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find("  stopped: ") == std::string::npos) out.push_back(line);
    return out;
}

// The place is returned by value and so outlives the runtime it was read from, but it must be read
// while that runtime is up. Without a manager or a player the result is a far-off marker, -999 on
// each axis. Two such markers compare equal, so an equality check alone does not prove that there
// was a dog.
Vec3 dogPosition() {
    auto* qm = game::QuestManager::ins;
    GameObject* dog = qm ? qm->Player.get() : nullptr;
    return dog ? dog->transform().position() : Vec3{-999, -999, -999};
}

// SDL copies the event into its queue, so the callers may build theirs as a local and let it go.
void push(SDL_Event e) {
    SDL_PushEvent(&e);
}

// Holding a key takes two calls, frames apart: W goes down in frame 90 and up in frame 200, and
// counts as held in between. The key code is filled in but not the scancode, so input code that
// went by scancodes would not see these keys.
void key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    push(e);
}

// The live run sits in a block of its own, so its runtime and recorder are gone before the
// replay's runtime is made. What is compared later, the output and the place of the dog, is copied
// out before the block ends; the replay itself is driven by the recorded file.
TEST(RecordReplay, ADesktopSessionReplaysHeadlessToTheSameTimeline) {
    test::TempDir dir;
    const auto file = dir.path() / "session.txt";
    std::string error;
    std::string live;
    Vec3 liveDog, dogBefore;
    {
        app::Runtime rt(runtimeOptions(dir.path() / "live"));
        app::SessionRecorder recorder;
        ASSERT_TRUE(recorder.open(file, error)) << error;
        // A session may play a script too; its lines go into the recording.
        auto played = app::parseScript(
            "at 0 date 2027-01-04\nat 0 pref int Tutorial 1\nat 0 load GamePlay\n"
            "at 0.5 press Canvas/CutScenePanel/SkipButton\n"
            "at 1 press Canvas/InstructionPanel/OkButton\n",
            "session", error);
        ASSERT_TRUE(played) << error;
        // The 5 repeats the seed of runtimeOptions and is looked for below as "at 0 seed 5"; the
        // scene comes back for the replay through the script's start values. A change to the seed
        // has to be made in all three places.
        recorder.start(5, "MainMenu", *played);
        app::HeadlessOptions options;
        options.script = played;
        // At 60 frames a second this is 270 frames, so the last event, in frame 233, still has 37
        // frames in which its effect can show.
        options.seconds = 4.5;
        app::DesktopOptions desktop;
        desktop.hidden = true;
        desktop.vsync = false;
        desktop.frameCap = 0;
        // A fixed step ties time to the number of frames and not to the speed of the machine:
        // frame n runs at (n - 1) / 60 s. The frame numbers below and the times expected in the
        // recording rest on this.
        desktop.fixedStep = true;
        desktop.recorder = &recorder;
        int frame = 0;
        desktop.feedEvents = [&](double) {
            // The count goes up before it is used, so the first call is frame 1, at time 0. The
            // scripted press at 1 s falls in frame 61, well ahead of the first key in frame 90.
            switch (++frame) {
                case 89:
                    // Taken one frame before W goes down, so that the distance checked at the end
                    // comes from the keys and not from the loading of the scene.
                    dogBefore = dogPosition();
                    break;
                case 90:
                    key(SDLK_w, true);
                    break;
                case 150:
                    // D is held from frame 150 to 170 while W is still down, so the recording has
                    // to carry two directions at once and not just one key after another.
                    key(SDLK_d, true);
                    break;
                case 170:
                    key(SDLK_d, false);
                    break;
                case 200:
                    key(SDLK_w, false);
                    break;
                case 210:
                    key(SDLK_SPACE, true);
                    break;
                case 212:
                    key(SDLK_SPACE, false);
                    break;
                case 220:
                    key(SDLK_j, true);
                    break;
                case 221:
                    key(SDLK_j, false);
                    break;
                case 230: {
                    SDL_Event e{};
                    e.type = SDL_MOUSEBUTTONDOWN;
                    e.button.button = SDL_BUTTON_RIGHT;
                    e.button.x = 600;
                    e.button.y = 300;
                    push(e);
                    break;
                }
                case 231: {
                    SDL_Event e{};
                    e.type = SDL_MOUSEMOTION;
                    e.motion.x = 640;
                    e.motion.y = 300;
                    // A pushed event does not get its relative motion worked out from the
                    // positions, so it is given by hand: 640 - 600 = 40. It is expected in the
                    // recording as 4 on the "Mouse X" axis, a tenth of the pixels.
                    e.motion.xrel = 40;
                    push(e);
                    break;
                }
                case 233: {
                    SDL_Event e{};
                    e.type = SDL_MOUSEBUTTONUP;
                    e.button.button = SDL_BUTTON_RIGHT;
                    e.button.x = 640;
                    e.button.y = 300;
                    push(e);
                    break;
                }
                default:
                    break;
            }
        };
        std::ostringstream out, err;
        ASSERT_EQ(app::runDesktop(rt, options, desktop, out, err), 0) << err.str() << out.str();
        // This has to come after the run and before the file is read, because the recording gets
        // its end here: the run of 4.5 s is expected to close with "at 4.5 quit".
        ASSERT_TRUE(recorder.finish(rt.engine().time().unscaledTime, error)) << error;
        live = out.str();
        liveDog = dogPosition();
    }
    std::ifstream in(file);
    std::stringstream recorded;
    recorded << in.rdbuf();
    // The times follow from the frames: W in frame 90 gives 89/60 = 1.483333, J in frame 220 gives
    // 219/60 = 3.65, and its release one frame later 220/60 = 3.666667. W appears as an axis and J
    // as key A, so the recording holds the game's input and not the keys of the keyboard.
    for (const char* line : {"at 0 seed 5", "at 1.483333 axis Vertical 1", "at 3.65 key A down",
                             "at 3.666667 key A up", "button Jump down", "axis \"Mouse X\" 4", "at 4.5 quit"})
        EXPECT_NE(recorded.str().find(line), std::string::npos) << line << " in\n" << recorded.str();

    auto script = app::loadScript(file, error);
    ASSERT_TRUE(script) << error;
    app::Runtime replay(runtimeOptions(dir.path() / "replay"));
    app::HeadlessOptions options;
    options.script = script;
    // The result is dereferenced at once, so the recording must name its scene.
    options.startScene = *script->start("scene");
    std::ostringstream out;
    ASSERT_EQ(app::runHeadless(replay, options, out), 0) << out.str();
    EXPECT_EQ(timeline(out.str()), timeline(live));
    EXPECT_NE(live.find("pressed Canvas/InstructionPanel/OkButton"), std::string::npos) << live;
    const Vec3 replayDog = dogPosition();
    // Two runs in which the dog stood still would agree as well, so it must first have moved by
    // more than one unit. After that the ground coordinates x and z are compared, not the height.
    EXPECT_GT((liveDog - dogBefore).length(), 1) << "the keys walked the dog";
    EXPECT_NEAR(replayDog.x, liveDog.x, 1e-4);
    EXPECT_NEAR(replayDog.z, liveDog.z, 1e-4);
}

// The middle of a button in the latest picture, in window pixels (the hidden window's drawable
// pixels are its own).
std::pair<int, int> buttonCentre(app::Runtime& rt, const std::string& path) {
    // The first button with exactly this path wins. The casts drop the fraction: x 100 with a
    // width of 51 gives 125. Without a presenter or a matching button the result is -1, -1, which
    // is no place to click, so the test checks for it after the run.
    if (const Presenter* p = rt.engine().service<Presenter>())
        for (const RenderCanvas& c : p->snapshot().canvases)
            for (const RenderWidget& w : c.widgets)
                if (w.kind == RenderWidget::Kind::Button && w.path == path)
                    return {static_cast<int>(w.rect.x + w.rect.width / 2),
                            static_cast<int>(w.rect.y + w.rect.height / 2)};
    return {-1, -1};
}

// Motion and button events fill different members of SDL's event union, so the type decides which
// one is written. A move carries the left button as held, which makes it a drag, and dy has to be
// the distance from the previous position.
void mouse(Uint32 type, std::pair<int, int> at, int dy = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = at.first;
        e.motion.y = at.second;
        e.motion.yrel = dy;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = at.first;
        e.button.y = at.second;
    }
    push(e);
}

TEST(RecordReplay, AClickPressesOnReleaseAndADragPressesNothingLiveAndReplayed) {
    test::TempDir dir;
    const auto file = dir.path() / "session.txt";
    std::string error;
    std::string live;
    {
        app::Runtime rt(runtimeOptions(dir.path() / "live"));
        app::SessionRecorder recorder;
        ASSERT_TRUE(recorder.open(file, error)) << error;
        auto played = app::parseScript("at 0 pref int Tutorial 1\n", "session", error);
        ASSERT_TRUE(played) << error;
        recorder.start(5, "MainMenu", *played);
        app::HeadlessOptions options;
        options.script = played;
        options.seconds = 1.5;
        options.startScene = "MainMenu";
        app::DesktopOptions desktop;
        desktop.hidden = true;
        desktop.vsync = false;
        desktop.frameCap = 0;
        desktop.fixedStep = true;
        desktop.recorder = &recorder;
        int frame = 0;
        // Both places live outside the callback because press and release happen in different
        // calls and must hit the same point, and because they are checked for -1 once the run is
        // over.
        std::pair<int, int> shop, next;
        desktop.feedEvents = [&](double) {
            switch (++frame) {
                case 20:
                    // The place can be looked up only once the menu has been drawn, so this waits
                    // until frame 20. The shop's own button is looked up in frame 40, 16 frames
                    // after the click that opens the shop.
                    shop = buttonCentre(rt, "Canvas/MainMenuPanel/ShopButton");
                    mouse(SDL_MOUSEBUTTONDOWN, shop);
                    break;
                case 24:
                    // Frame 24 is 23/60 = 0.383333 s, the time expected in the recording. Had the
                    // press counted on the way down, in frame 20, it would stand at 19/60 =
                    // 0.316667.
                    mouse(SDL_MOUSEBUTTONUP, shop);
                    break;
                case 40:
                    // Down on the shop's next-dog button, dragged away and back, let go over it.
                    next = buttonCentre(rt, "Canvas/Shop/CharacterPanel/Next");
                    mouse(SDL_MOUSEBUTTONDOWN, next);
                    break;
                case 41:
                    mouse(SDL_MOUSEMOTION, {next.first, next.second + 80}, 80);
                    break;
                case 42:
                    // The moves of +80 and -80 cancel out, so the release in frame 44 is over the
                    // button where the drag began. No press may follow all the same: having been
                    // dragged counts, not the place of the release.
                    mouse(SDL_MOUSEMOTION, next, -80);
                    break;
                case 44:
                    mouse(SDL_MOUSEBUTTONUP, next);
                    break;
                default:
                    break;
            }
        };
        std::ostringstream out, err;
        ASSERT_EQ(app::runDesktop(rt, options, desktop, out, err), 0) << err.str() << out.str();
        ASSERT_TRUE(recorder.finish(rt.engine().time().unscaledTime, error)) << error;
        live = out.str();
        ASSERT_NE(shop.first, -1) << "the menu's shop button is drawn";
        ASSERT_NE(next.first, -1) << "the shop's next button is drawn";
    }
    // The player's output says "pressed" where the recording says "press", so the searches in the
    // two texts need different words.
    EXPECT_NE(live.find("pressed Canvas/MainMenuPanel/ShopButton"), std::string::npos) << live;
    EXPECT_EQ(live.find("pressed Canvas/Shop/CharacterPanel/Next"), std::string::npos) << live;
    std::ifstream in(file);
    std::stringstream recorded;
    recorded << in.rdbuf();
    // The press is recorded when the button took it: on the release, the 24th frame.
    EXPECT_NE(recorded.str().find("at 0.383333 press Canvas/MainMenuPanel/ShopButton"), std::string::npos)
        << recorded.str();
    EXPECT_EQ(recorded.str().find("press Canvas/Shop/CharacterPanel/Next"), std::string::npos)
        << recorded.str();

    auto script = app::loadScript(file, error);
    ASSERT_TRUE(script) << error;
    app::Runtime replay(runtimeOptions(dir.path() / "replay"));
    app::HeadlessOptions options;
    options.script = script;
    options.startScene = *script->start("scene");
    std::ostringstream out;
    ASSERT_EQ(app::runHeadless(replay, options, out), 0) << out.str();
    // The replay gets the recorded press and no mouse events, and must still print the same lines.
    EXPECT_EQ(timeline(out.str()), timeline(live));
}

// A gamepad plugged in during play: start pauses through the pause button,
// the north button howls through the howl button, and the d-pad walks the buttons on screen for
// the south button to press; each of those presses goes into the recording as the press it was.
TEST(RecordReplay, AGamepadPlugsInAndPlaysThroughTheInterface) {
    test::TempDir dir;
    std::string error;
    app::Runtime rt(runtimeOptions(dir.path() / "data"));
    app::SessionRecorder recorder;
    ASSERT_TRUE(recorder.open(dir.path() / "pad.txt", error)) << error;
    auto played = app::parseScript(
        "at 0 pref int Tutorial 1\n"
        "at 0 load GamePlay\n"
        "at 0.5 press Canvas/CutScenePanel/SkipButton\n"
        "at 1 press Canvas/InstructionPanel/OkButton\n",
        "pad", error);
    ASSERT_TRUE(played) << error;
    app::HeadlessOptions options;
    options.script = played;
    options.seconds = 4;
    app::DesktopOptions desktop;
    desktop.hidden = true;
    desktop.vsync = false;
    desktop.frameCap = 0;
    desktop.fixedStep = true;
    desktop.recorder = &recorder;
    int index = -1;
    SDL_Joystick* pad = nullptr;
    // This changes the state of the virtual pad and pushes no event; SDL applies it at its next
    // joystick update. The buttons below are therefore held for two frames before they are let go.
    auto button = [&](SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad, b, down ? 1 : 0);
    };
    int frame = 0;
    desktop.feedEvents = [&](double) {
        switch (++frame) {
            case 80:
                // SDL returns a device index, or a negative number on failure. In that case pad
                // stays null, and the assertion after the run reports it with SDL's error.
                index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                  SDL_CONTROLLER_BUTTON_MAX, 0);
                pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
                break;
            case 90:
                button(SDL_CONTROLLER_BUTTON_Y, true);
                break;
            case 92:
                button(SDL_CONTROLLER_BUTTON_Y, false);
                break;
            case 100:
                button(SDL_CONTROLLER_BUTTON_START, true);
                break;
            case 102:
                button(SDL_CONTROLLER_BUTTON_START, false);
                break;
            case 110:
                button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
                break;
            case 112:
                button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
                break;
            // Four presses, each two frames down and two frames up. The release in between is what
            // makes the next one a new press.
            case 114:
            case 118:
            case 122:
            case 126:
                button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
                break;
            case 116:
            case 120:
            case 124:
            case 128:
                button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
                break;
            case 130:
                button(SDL_CONTROLLER_BUTTON_A, true);
                break;
            case 132:
                button(SDL_CONTROLLER_BUTTON_A, false);
                break;
            default:
                break;
        }
    };
    std::ostringstream out, err;
    ASSERT_EQ(app::runDesktop(rt, options, desktop, out, err), 0) << err.str() << out.str();
    ASSERT_TRUE(pad) << SDL_GetError();
    // The test's own handle is closed before the device is taken away, so no virtual pad is left
    // behind for tests that run later in the same process.
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    ASSERT_TRUE(recorder.finish(rt.engine().time().unscaledTime, error)) << error;
    const std::string live = out.str();
    const auto at = [&](const std::string& line) { return live.find(line); };
    EXPECT_NE(at("pressed Canvas/GameBtns/HowlButton"), std::string::npos) << live;
    // The offset is kept because the search for the settings press starts from it: a press that
    // came before the pause would not count.
    const size_t paused = at("pressed Canvas/GameBtns/PauseButton");
    ASSERT_NE(paused, std::string::npos) << live;
    // The d-pad's first press shows the focus on the panel in the middle, the presses up walk to
    // its topmost button, Settings, and the south button presses it without jumping.
    const size_t walked = live.find("pressed Canvas/PausePanel/SettingsButton", paused);
    EXPECT_NE(walked, std::string::npos) << live;
    GameObject* settings = rt.engine().find("Canvas/SettingsPanel");
    EXPECT_TRUE(settings && settings->activeInHierarchy())
        << "the settings panel took the pause panel's place";
    std::ifstream in(dir.path() / "pad.txt");
    std::stringstream recorded;
    recorded << in.rdbuf();
    EXPECT_NE(recorded.str().find("press Canvas/GameBtns/PauseButton"), std::string::npos) << recorded.str();
    EXPECT_EQ(recorded.str().find("button Jump"), std::string::npos) << recorded.str();
}

}  // namespace
}  // namespace pb

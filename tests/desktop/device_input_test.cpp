// The desktop's devices through the bindings into the input layer: SDL events as a person makes
// them (and a virtual gamepad through SDL's own joystick layer) reach the same virtual axes,
// buttons and keys, and the same script lines, as a play script says them.
#include "platform/desktop/device_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/session_recorder.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/storage/file_saver.h"
#include "platform/storage/player_options.h"
#include "test_world.h"

namespace pb {
namespace {

// Only the type, key symbol and state are filled; scancode, modifiers and repeat stay zero, so
// each event reads as a first press or a release, not as an auto-repeat.
SDL_Event keyEvent(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// button.state stays zero, so press or release is told by the event type alone. x and y are SDL
// window coordinates, with y growing downwards.
SDL_Event mouseButton(Uint8 button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL carries position and relative motion as separate fields, and nothing here makes them agree;
// a test that wants a consistent drag has to pass matching numbers.
SDL_Event mouseMotion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// A world whose input comes from the devices, as the desktop wires it.
struct DeviceWorld {
    // The folder is attached in the body because by then every member, saver included, has been
    // built. With a null folder the options are never given one.
    explicit DeviceWorld(const std::filesystem::path* folder = nullptr) {
        if (folder) options.useFolder(*folder, saver);
    }
    void feed(const SDL_Event& e) { device.handle(e); }
    // One frame: the devices' changes go to the source, as script lines too, then the frame runs.
    void frame() {
        // Lines are cleared each frame while commands pile up for the life of the world, so tests
        // compare the lines of one frame but the commands of the whole test.
        lines.clear();
        for (const InputChange& c : device.takeChanges()) {
            if (c.kind == InputChange::Kind::Command) {
                // A command goes neither to the source nor into the lines; it is only collected by
                // name.
                commands.push_back(c.name);
                continue;
            }
            applyInputChange(source, c);
            // The frame number is a fixed 1, which is why every expected line begins with "at 1"
            // whichever frame produced it.
            lines.push_back(app::scriptLine(1, c));
        }
        // The world steps after the changes are applied, so checks made after this call see this
        // frame's input.
        world.frames(1);
    }

    // Declaration order is construction order: input needs the engine and source, options needs
    // the log and mix, and device needs options. Moving a member above one it uses would hand it
    // an unbuilt object.
    test::TestWorld world;
    ScriptedInputSource source;
    Input input{world.engine, &source};
    AudioMix mix;
    FileSaver saver{world.engine};
    PlayerOptions options{world.log(), mix};
    DeviceInput device{options};
    std::vector<std::string> lines;
    std::vector<std::string> commands;
};

TEST(DeviceInput, KeyboardAndMouseGiveTheScriptLinesOfTheSameInput) {
    DeviceWorld w;
    // The height turns SDL's y, counted from the top, into the script's y, counted from the
    // bottom: 720 - 20 gives the 700 expected in the cast case, and 720 - 25 gives 695.
    w.device.setScreen(720, 1);
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<std::string> lines;
    };
    // The cases share one world and run in order, so what one holds down the next inherits: R from
    // the run toggle is released in the cast case, and the right button pressed there is what
    // makes the next motion a drag. A drag of 10 right and 5 down gives 1 and -0.5, a tenth per
    // pixel with y flipped.
    const Case cases[] = {
        {"walk forward and right",
         {keyEvent(SDLK_w, true), keyEvent(SDLK_d, true)},
         {"at 1 axis Horizontal 1", "at 1 axis Vertical 1"}},
        {"let go of both",
         {keyEvent(SDLK_w, false), keyEvent(SDLK_d, false)},
         {"at 1 axis Horizontal 0", "at 1 axis Vertical 0"}},
        {"jump", {keyEvent(SDLK_SPACE, true)}, {"at 1 button Jump down"}},
        {"land", {keyEvent(SDLK_SPACE, false)}, {"at 1 button Jump up"}},
        // The attack and the run toggle are keys the game reads; J and R make them.
        {"attack tapped within a frame",
         {keyEvent(SDLK_j, true), keyEvent(SDLK_j, false)},
         {"at 1 key A down", "at 1 key A up"}},
        {"run toggle", {keyEvent(SDLK_r, true)}, {"at 1 key R down"}},
        {"cast with the right button",
         {keyEvent(SDLK_r, false), mouseButton(SDL_BUTTON_RIGHT, true, 100, 20)},
         {"at 1 key R up", "at 1 pointer move 100 700", "at 1 pointer 1 down", "at 1 button Fire2 down"}},
        {"drag to turn the camera",
         {mouseMotion(110, 25, 10, 5)},
         {"at 1 axis \"Mouse X\" 1", "at 1 axis \"Mouse Y\" -0.5", "at 1 pointer move 110 695"}},
        {"the camera stops with the mouse",
         {mouseButton(SDL_BUTTON_RIGHT, false, 110, 25)},
         {"at 1 pointer 1 up", "at 1 button Fire2 up", "at 1 axis \"Mouse X\" 0", "at 1 axis \"Mouse Y\" 0"}},
        {"a left click is a finger too",
         {mouseButton(SDL_BUTTON_LEFT, true, 110, 25)},
         {"at 1 pointer 0 down", "at 1 touch 0 begin 110 695"}},
        {"lifted", {mouseButton(SDL_BUTTON_LEFT, false, 110, 25)}, {"at 1 pointer 0 up", "at 1 touch 0 end"}},
    };
    for (const Case& c : cases) {
        for (const SDL_Event& e : c.events) w.feed(e);
        w.frame();
        // The whole vector is compared, so an extra line or a different order fails as surely as a
        // missing one.
        EXPECT_EQ(w.lines, c.lines) << c.what;
    }
    // What the input layer reads after those lines is what the lines say.
    w.feed(keyEvent(SDLK_w, true));
    w.feed(keyEvent(SDLK_SPACE, true));
    w.frame();
    EXPECT_EQ(w.input.getAxis("Vertical"), 1);
    EXPECT_TRUE(w.input.getButtonDown("Jump"));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Two notches read as 0.2, a tenth for each.
    wheel.wheel.y = 2;
    w.feed(wheel);
    w.frame();
    EXPECT_FLOAT_EQ(w.input.getAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_TRUE(w.input.getButton("Jump"));
    EXPECT_FALSE(w.input.getButtonDown("Jump"));
    // Nothing is fed before this frame, so the return to zero has to come without any SDL event.
    w.frame();
    EXPECT_EQ(w.input.getAxis("Mouse ScrollWheel"), 0) << "a wheel notch lasts one frame";
}

TEST(DeviceInput, TheHowlAndPauseControlsAreCommandsAndInvertFlipsTheLook) {
    DeviceWorld w;
    w.feed(keyEvent(SDLK_h, true));
    w.feed(keyEvent(SDLK_ESCAPE, true));
    w.frame();
    // Escape both pauses and is the key that closes the shop.
    EXPECT_EQ(w.commands, (std::vector<std::string>{"Howl", "Pause"}));
    EXPECT_TRUE(w.input.getKey(KeyCode::Escape));
    w.feed(keyEvent(SDLK_h, false));
    w.frame();
    EXPECT_EQ(w.commands.size(), 2u) << "a command fires on the press only";
    w.options.change([](PlayerSettings& s) { s.invertCamera = true; });
    // No mouse button is held here; with the pointer locked, motion alone turns the look.
    w.device.setPointerLocked(true);
    // Ten pixels up would give +1 at the drag's scale and sign; the inverted camera makes it -1.
    w.feed(mouseMotion(0, 0, 0, -10));
    w.frame();
    EXPECT_FLOAT_EQ(w.input.getAxis("Mouse Y"), -1.f);
}

TEST(DeviceInput, ARemappedKeyWorksAtOnceAndAfterARestart) {
    test::TempDir config;
    const size_t jump = static_cast<size_t>(controlActionIndex("Jump"));
    {
        DeviceWorld w(&config.path());
        // The next key pressed becomes the answer, so the K below is bound to Jump and does not
        // act as a control until it has been let go and pressed again.
        w.options.requestRemap(jump);
        w.feed(keyEvent(SDLK_k, true));
        w.frame();
        EXPECT_FALSE(w.input.getButton("Fire2")) << "the key that answered a remap drives nothing while held";
        EXPECT_FALSE(w.input.getButton("Jump"));
        w.feed(keyEvent(SDLK_k, false));
        w.frame();
        w.feed(keyEvent(SDLK_k, true));
        w.frame();
        EXPECT_TRUE(w.input.getButton("Jump"));
        EXPECT_TRUE(w.input.getButton("Fire2")) << "K still casts as well";
        // K is released in the same frame as Space goes down; were it still held, Jump would stay
        // on and the check on Space would prove nothing.
        w.feed(keyEvent(SDLK_k, false));
        w.feed(keyEvent(SDLK_SPACE, true));
        w.frame();
        EXPECT_FALSE(w.input.getButton("Jump")) << "Space no longer jumps";
        // The binding has to be on disk before this scope ends, since the second world shares
        // nothing with the first but the folder.
        w.options.flush();
    }
    DeviceWorld again(&config.path());
    EXPECT_EQ(again.options.bindings().describe(jump), "K");
    again.feed(keyEvent(SDLK_k, true));
    again.frame();
    EXPECT_TRUE(again.input.getButton("Jump"));
}

// SDL's virtual joystick, driven through its own joystick layer, stands in for a pad plugged in.
class VirtualPad {
  public:
    VirtualPad() {
        // SDL returns a device index, or a negative number on failure; then stick_ stays null and
        // ok() reports it, as it does when opening fails.
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ >= 0) stick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() { unplug(); }
    bool ok() const { return stick_ != nullptr; }
    // SDL holds the new value until its next joystick update, so no event appears before pump()
    // runs. The same goes for button().
    void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(stick_, a, v); }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(stick_, b, down ? 1 : 0);
    }
    // Clearing stick_ makes a second call harmless, so the destructor can follow an explicit
    // unplug. The stick is closed before its device is detached.
    void unplug() {
        if (!stick_) return;
        SDL_JoystickClose(stick_);
        SDL_JoystickDetachVirtual(index_);
        stick_ = nullptr;
    }

  private:
    int index_ = -1;
    SDL_Joystick* stick_ = nullptr;
};

// Moves controller events, plugging and unplugging included, from SDL's queue to the device and
// drops all others. Keyboard and mouse events in these tests skip the queue and go straight to
// feed().
void pump(DeviceWorld& w) {
    SDL_Event e;
    SDL_PumpEvents();
    while (SDL_PollEvent(&e))
        if (e.type >= SDL_CONTROLLERAXISMOTION && e.type <= SDL_CONTROLLERDEVICEREMAPPED) w.feed(e);
}

TEST(DeviceInput, AGamepadPlugsInPlaysAndLetsGoWhenUnplugged) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    DeviceWorld w;
    ASSERT_TRUE(w.device.startControllers()) << SDL_GetError();
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->ok()) << SDL_GetError();
    pump(w);
    ASSERT_EQ(w.device.controllerCount(), 1);
    // SDL's stick y is negative when pushed up, while the game's Vertical is positive forward, so
    // full negative must read as 1.
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // the stick pushed away from the player
    pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    pad->button(SDL_CONTROLLER_BUTTON_X, true);
    pad->button(SDL_CONTROLLER_BUTTON_Y, true);
    pad->button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    pad->button(SDL_CONTROLLER_BUTTON_START, true);
    pump(w);
    w.frame();
    EXPECT_EQ(w.input.getAxis("Vertical"), 1);
    EXPECT_FLOAT_EQ(w.input.getAxis("Mouse X"), DeviceInput::kLookRate);
    EXPECT_TRUE(w.input.getButton("Jump"));
    EXPECT_TRUE(w.input.getKey(KeyCode::A)) << "the west face button attacks";
    EXPECT_TRUE(w.input.getButton("Fire2")) << "the right shoulder casts";
    EXPECT_EQ(w.commands, (std::vector<std::string>{"Howl", "Pause"}));

    // A key held the same way does not add to the stick.
    w.feed(keyEvent(SDLK_w, true));
    w.frame();
    // Key and stick each ask for 1, and the result stays at 1 rather than 2.
    EXPECT_EQ(w.input.getAxis("Vertical"), 1);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pump(w);
    w.frame();
    EXPECT_EQ(w.input.getAxis("Vertical"), 1) << "the key still holds it";
    w.feed(keyEvent(SDLK_w, false));
    // The expected 0.375 fits a dead zone of 0.2 with the rest stretched to full range: (0.5 -
    // 0.2) / (1 - 0.2). The key is released first so that the stick alone sets the axis.
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, -16384);  // half way: 0.375 past the dead zone
    pump(w);
    w.frame();
    EXPECT_NEAR(w.input.getAxis("Vertical"), 0.375f, 0.002f);

    // The pad goes while A, X and the half-pushed stick are still held, so the releases checked
    // below come from the unplugging, not from button events.
    pad.reset();
    pump(w);
    w.frame();
    EXPECT_EQ(w.device.controllerCount(), 0);
    EXPECT_EQ(w.input.getAxis("Vertical"), 0);
    EXPECT_FALSE(w.input.getButton("Jump")) << "an unplugged pad lets go of everything";
    EXPECT_FALSE(w.input.getKey(KeyCode::A));
}

TEST(DeviceInput, WhileTheMenuHasTheFocusThePressControlOnlyPresses) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    DeviceWorld w;
    ASSERT_TRUE(w.device.startControllers());
    VirtualPad pad;
    ASSERT_TRUE(pad.ok());
    pump(w);
    bool menu = false;
    // The flag is captured by reference, so setting menu later changes the answer without
    // assigning the callback again.
    w.device.menuActive = [&] { return menu; };
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    pump(w);
    w.frame();
    EXPECT_EQ(w.commands, (std::vector<std::string>{"MenuDown"}));
    menu = true;
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pump(w);
    w.frame();
    // MenuDown is left from the earlier frame; the D-pad is still held and adds no second one.
    EXPECT_EQ(w.commands, (std::vector<std::string>{"MenuDown", "MenuPress"}));
    EXPECT_FALSE(w.input.getButton("Jump")) << "the press belongs to the menu";
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    menu = false;
    // This pump lets SDL see the release. Without it the button would go up and down again between
    // two updates, and no new press would be reported.
    pump(w);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pump(w);
    w.frame();
    EXPECT_TRUE(w.input.getButton("Jump")) << "without a focus the same button jumps";
}

}  // namespace
}  // namespace pb

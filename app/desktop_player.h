#pragma once
// The game on a desktop: the same loop and script as headless play, in a window drawn by our
// OpenGL renderer, at real time; and the screenshot path, which plays a script at the fixed
// frame step and draws one picture off screen into a PNG file.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include "app/headless_player.h"
#include "app/runtime.h"
#include "app/session_recorder.h"
#include "platform/desktop/desktop_window.h"
#include "platform/input/press_gesture.h"
#include "platform/render/render_snapshot.h"

namespace pb::app {

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    bool vsync = true;
    int frameCap = 144;  // frames a second at most; 0 for none
    bool fullscreen = false;
    bool hidden = false;  // tests drive a window nobody sees
    // Every frame takes the fixed frame step of the options instead of the clock's time, so the
    // session replays headless frame for frame (what --record needs).
    bool fixedStep = false;
    // Writes what the person did as a play script (play --record); may be null.
    SessionRecorder* recorder = nullptr;
    // Tests: called before each frame's events are polled, with the frame's unscaled time, to
    // push the events a person would make.
    std::function<void(double)> feedEvents;
};

// The product name from the project settings, for the window title.
std::string productName(const ContentLibrary& content);

// One left-button event of the window over the picture `snapshot`, fed to `gesture`: returns the
// path of the button to press when the pointer comes up over the button it went down on, else
// empty. Once the pointer has moved past the gesture's threshold it presses nothing and scrolls
// the scroll view under it (recorded when `recorder` is given).
std::string pointerEvent(Engine& engine, const RenderSnapshot& snapshot, PressGesture& gesture,
                         const DesktopWindow::Events::Pointer& p, SessionRecorder* recorder = nullptr);

// Scrolls the topmost scroll view under screen pixels (x, y) of `snapshot` by `dx`, `dy` pixels
// of its content (dy down the screen shows what is further down). True when a scroll view was
// there. The wheel's notches are kWheelStep pixels each.
// Records the move when `recorder` is given.
bool scrollAt(Engine& engine, const RenderSnapshot& snapshot, float x, float y, float dx, float dy,
              SessionRecorder* recorder = nullptr);
inline constexpr float kWheelStep = 60;

// Plays in a window until it closes, the script quits or `options.seconds` pass. Returns 2 when
// no window could be opened (the reason on `err`), else as runHeadless.
int runDesktop(Runtime& runtime, const HeadlessOptions& options, const DesktopOptions& desktop,
               std::ostream& out, std::ostream& err);

struct ScreenshotOptions {
    std::filesystem::path out;
    int width = 1280;
    int height = 720;
};

// Plays `options` (its seconds are the moment of the picture) headless, then draws the frame
// reached into `shot.out`. Returns 0, 1 when the script failed an expectation, 2 when no picture
// could be made (the reason on `err`).
int takeScreenshot(Runtime& runtime, const HeadlessOptions& options, const ScreenshotOptions& shot,
                   std::ostream& out, std::ostream& err);

}  // namespace pb::app

#pragma once
// Headless play: the frame loop at a fixed step with scripted input, printing the timeline of
// scene loads and quest events, one a line with its game time, and a closing line naming the
// active scene and the "coins" balance. The same seed and script give the same run.
#include <csignal>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/play_script.h"
#include "app/runtime.h"

namespace pb::app {

struct HeadlessOptions {
    std::optional<PlayScript> script;
    // Cuts the run, saying how many script lines it left unplayed. Unset: a script plays to its
    // last line, and a run without a script lasts until interrupted.
    std::optional<double> seconds;
    // Set from a signal handler to the signal's number: the run stops after the frame, with the
    // timeline complete.
    const volatile std::sig_atomic_t* interrupt = nullptr;
    std::string startScene;  // empty: the first scene of the build list
    float frameStep = 1.f / 60.f;
    // Where warnings and errors go besides the timeline (the command line's standard error); those
    // logged before the run started, such as a save file found damaged, come first.
    std::ostream* diagnostics = nullptr;
};

// What a window adds to the loop. Without one the loop runs frames of the fixed frame step back
// to back; with one, the driver sets each frame's time, may hold the loop (a paused, unfocused
// window) and shows the frame after it ran. The script's lines run at the same points either way.
class FrameDriver {
  public:
    virtual ~FrameDriver() = default;
    // Before each frame, after the script's due lines: false ends the run (the window closed).
    // `dt` comes in as the fixed frame step.
    virtual bool beginFrame(float& dt) = 0;
    virtual void endFrame() = 0;
};

// The timeline ends with a "stopped: WHY" line and the "end: ..." line. Returns 0, or 1 when a
// scripted expectation or saved value failed or the first scene could not load; a caller sees a
// failed write of the timeline on `out`.
int runHeadless(Runtime& runtime, const HeadlessOptions& options, std::ostream& out,
                FrameDriver* driver = nullptr);

}  // namespace pb::app

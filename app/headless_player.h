#pragma once
// Headless play: the frame loop at a fixed step with scripted input, printing the timeline of
// scene loads and quest events, one a line with its game time, and a closing line naming the
// active scene and the "coins" balance. The same seed and script give the same run.
#include <iosfwd>
#include <optional>
#include <string>

#include "app/play_script.h"
#include "app/runtime.h"

namespace pb::app {

struct HeadlessOptions {
    std::optional<PlayScript> script;
    double seconds = 60;
    std::string startScene;  // empty: the first scene of the build list
    double frameStep = 1.0 / 60;
};

// Returns 0, or 1 when a scripted expectation failed or the first scene could not load.
int runHeadless(Runtime& runtime, const HeadlessOptions& options, std::ostream& out);

}  // namespace pb::app

#pragma once
// The pawbound command line: play, prefs, progress, check-content.
namespace pb::app {
int runCli(int argc, char** argv);
}

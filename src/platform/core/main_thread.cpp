#include "platform/core/main_thread.h"

#include <cstdio>
#include <cstdlib>

namespace pb {

namespace {
// Empty until static initialisation reaches this source; a pool used earlier than that is being
// used by another static initialiser, which runs on the main thread too.
std::thread::id gMainThread;
const bool gClaimed = (gMainThread = std::this_thread::get_id(), true);
}  // namespace

bool onMainThread() {
    return gMainThread == std::thread::id() || std::this_thread::get_id() == gMainThread;
}

void requireMainThread(const char* what) {
    if (onMainThread()) return;
    std::fprintf(stderr, "pawbound: %s used from a thread other than the main thread\n", what);
    std::abort();
}

}  // namespace pb

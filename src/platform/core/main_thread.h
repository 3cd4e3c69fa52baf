#pragma once
// Which thread is the game's: the one that ran the program's static initialisation. Game logic,
// the objects and the pools behind them belong to it; other threads hand work over through the
// engine's MainThreadQueue.
#include <thread>

namespace pb {

bool onMainThread();
// Ends the process with a message naming `what` when called from another thread: a pool or an
// object touched from a worker corrupts memory silently, which is far worse than stopping.
void requireMainThread(const char* what);

}  // namespace pb

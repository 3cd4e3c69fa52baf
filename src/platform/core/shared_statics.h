#pragma once
// The game's shared static state (condition flags, toggles that outlive a scene) lives for the
// whole program, as a fresh program start would set it. Each owner registers, from a static
// initialiser in its own source, how to put its statics back to those start values;
// resetSharedStatics runs every registered reset, so a test world (or anything else that wants a
// fresh program's state without a new process) starts from it.
//
// Contract:
// - registerStaticReset may run during static initialisation, in any order; the list is built on
//   first use. It returns true so it can initialise a static.
// - resetSharedStatics runs the resets in registration order, on the main thread, between
//   frames; a reset touches only its owner's statics. Instance references (`ins`) are not
//   statics of this kind: their components set and clear them.
namespace pb {

using StaticReset = void (*)();

bool registerStaticReset(StaticReset reset);
void resetSharedStatics();

}  // namespace pb

#pragma once
// A test world with the Input service fed by a scripted source.
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "test_world.h"

namespace pb::test {

struct InputWorld : TestWorld {
    ScriptedInputSource source;
    Input input{engine, &source};
};

}  // namespace pb::test

/*
 * Gives interface tests something to call and a way to see what was called. Registration ties
 * operation names such as Hit to member functions, so an event can reach them by name on a target
 * object. Tests register the types, clear the journal, make receivers in their own world, fire the
 * event and then compare the lines.
 */
#pragma once
// Receivers for interface-event tests: components whose operations write what they were called
// with into a shared journal, and a decode context that resolves paths in a live world.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "test_world.h"

namespace pb::test {

struct UiJournal {
    // One list for the whole test program, created on first use and never emptied here, so each
    // test has to clear it.
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
};

struct UiReceiver : Component {
    void hit(std::string arg) {
        UiJournal::lines().push_back(gameObject().name() + ".Receiver.Hit(" + arg + ")");
    }
    void ping() { UiJournal::lines().push_back(gameObject().name() + ".Receiver.Ping"); }
    // std::to_string writes six decimals, so 0.5 is journalled as 0.500000; expected lines should
    // be built the same way.
    void value(float v) {
        UiJournal::lines().push_back(gameObject().name() + ".Receiver.Value(" + std::to_string(v) + ")");
    }
    // Switches off the topmost ancestor, so a receiver deep in a canvas hides all of it. It leaves
    // no journal line.
    void hide() { gameObject().transform().root()->gameObject().setActive(false); }
};

struct UiOther : Component {
    void hit(std::string arg) {
        UiJournal::lines().push_back(gameObject().name() + ".Other.Hit(" + arg + ")");
    }
};

inline bool registerUiReceivers() {
    // The static runs its initialiser once, so calling this from each SetUp registers the types a
    // single time. The second type is registered only if the first succeeded.
    static const bool done = registerComponent<UiReceiver>("TestUiReceiver",
                                                           [](TypeBuilder<UiReceiver>& t) {
                                                               t.op("Hit", &UiReceiver::hit);
                                                               t.op("Ping", &UiReceiver::ping);
                                                               t.op("Value", &UiReceiver::value);
                                                               t.op("HideRoot", &UiReceiver::hide);
                                                           }) &&
                             registerComponent<UiOther>(
                                 "TestUiOther", [](TypeBuilder<UiOther>& t) { t.op("Hit", &UiOther::hit); });
    return done;
}

// Decodes content values against objects of a live world, collecting errors.
struct WorldDecodeContext : DecodeContext {
    // Keeps a reference, so the engine must outlive the context.
    explicit WorldDecodeContext(Engine& e) : engine(e) {}
    // A missing path gives null and also an error entry, so a test can check either.
    GameObject* resolveObject(const std::string& path) override {
        GameObject* go = engine.find(path);
        if (!go) error("no object at path \"" + path + "\"");
        return go;
    }
    // Templates and assets are reported as missing whatever their name; only object paths can be
    // resolved here.
    bool templateExists(const std::string&) override { return false; }
    bool assetExists(const std::string&, const std::string&) override { return false; }
    void error(const std::string& message) override { errors.push_back(fieldPath + ": " + message); }
    Engine& engine;
    std::vector<std::string> errors;
};

}  // namespace pb::test

#include "app/headless_player.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>

#include "platform/input/key_code.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/character_controller.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pb::app {

namespace {

std::string stamp(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%8.2f", t);
    return buf;
}

Value parseArgument(const std::string& s) {
    if (s == "true") return true;
    if (s == "false") return false;
    int i = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
    if (ec == std::errc() && p == s.data() + s.size()) return i;
    try {
        size_t used = 0;
        float f = std::stof(s, &used);
        if (used == s.size()) return f;
    } catch (...) {
    }
    return s;
}

// Finds an object by path, including hidden ones, so that a script can say why a press failed.
GameObject* findAny(Engine& engine, const std::string& path) {
    if (GameObject* go = engine.find(path)) return go;
    size_t slash = path.find('/');
    std::string root = path.substr(0, slash);
    for (GameObject* r : engine.rootObjects(engine.activeSceneId()))
        if (r->name() == root) {
            if (slash == std::string::npos) return r;
            if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
        }
    for (GameObject* r : engine.rootObjects(Engine::kPersistentScene))
        if (r->name() == root) {
            if (slash == std::string::npos) return r;
            if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
        }
    return nullptr;
}

class Player {
  public:
    Player(Runtime& rt, std::ostream& out) : rt_(rt), out_(out) {}

    void note(double t, const std::string& text) { out_ << stamp(t) << "  " << text << "\n"; }

    bool run(const ScriptLine& l) {
        Engine& e = rt_.engine();
        double now = e.time().unscaledTime;
        const auto& a = l.args;
        if (l.verb == "press") {
            GameObject* go = findAny(e, a[0]);
            Button* b = go ? go->getComponent<Button>() : nullptr;
            if (!b) {
                note(now, "press " + a[0] + " ignored: no button there");
            } else if (!b->press()) {
                note(now,
                     "press " + a[0] + " ignored: " + (go->activeInHierarchy() ? "not usable" : "not shown"));
            }
        } else if (l.verb == "send") {
            GameObject* go = findAny(e, a[0]);
            Value arg = a.size() > 2 ? parseArgument(a[2]) : Value{};
            if (!go || !e.sendMessage(*go, a[1], arg))
                note(now, "send " + a[1] + " to " + a[0] + ": no such operation");
        } else if (l.verb == "pref") {
            if (a[0] == "int") rt_.prefs().setInt(a[1], valueToInt(parseArgument(a[2])));
            if (a[0] == "float") rt_.prefs().setFloat(a[1], valueToFloat(parseArgument(a[2])));
            if (a[0] == "string") rt_.prefs().setString(a[1], a[2]);
            if (a[0] == "fund") rt_.wallet().setFunds(a[1], valueToInt(parseArgument(a[2])));
        } else if (l.verb == "load") {
            rt_.scenes().loadScene(a[0]);
        } else if (l.verb == "timescale") {
            e.time().timeScale = valueToFloat(parseArgument(a[0]));
        } else if (isInputVerb(l.verb)) {
            feedInput(l, now);
        } else if (l.verb == "video") {
            AdResult r = a[0] == "complete" ? AdResult::Completed
                         : a[0] == "cancel" ? AdResult::Cancelled
                                            : AdResult::Failed;
            if (!rt_.videos().finish(r))
                note(now, "video " + a[0] + " ignored: no video is showing");
            else
                note(now, "video " + a[0]);
        } else if (l.verb == "tap") {
            tap(a, now);
        } else if (l.verb == "quit") {
            return false;
        } else if (l.verb == "expect") {
            std::string why;
            if (!expect(a, why)) {
                note(now, "expect failed (line " + std::to_string(l.lineNumber) + "): " + why);
                ++failures;
            }
        }
        return true;
    }

    // Lifts a tapping finger one frame after it went down, so the game sees the touch begin.
    void afterFrame() {
        if (tapFinger_ < 0) return;
        rt_.scriptedInput().endTouch(tapFinger_);
        tapFinger_ = -1;
    }

    void tap(const std::vector<std::string>& a, double now) {
        Engine& e = rt_.engine();
        Camera* cam = Camera::main(e);
        if (!cam) {
            note(now, "tap ignored: no main camera");
            return;
        }
        auto onScreen = [&](const Vec3& p) {
            return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(cam->pixelWidth) &&
                   p.y <= static_cast<float>(cam->pixelHeight);
        };
        // Where a player would put a finger on `g`: the middle of its body, else its back or
        // flanks when something stands in front of the middle. Empty when no part is in sight.
        auto spotOn = [&](GameObject& g) -> std::optional<Vec3> {
            Vec3 centre = g.transform().position();
            float up = 0, side = 0;
            if (auto* cc = g.getComponent<CharacterController>()) {
                centre = g.transform().transformPoint(cc->center);
                up = cc->height * 0.4f;
                side = cc->radius * 0.8f;
            }
            const Vec3 right = cam->transform().right();
            for (const Vec3& at :
                 {centre, centre + Vec3{0, up, 0}, centre + right * side, centre - right * side}) {
                const Vec3 p = cam->worldToScreenPoint(at);
                if (!onScreen(p)) continue;
                const Ray ray = cam->screenPointToRay(p);
                auto hit = rt_.physics().raycast(ray.origin, ray.direction, kInfinity);
                if (hit && hit->collider && &hit->collider->gameObject() == &g) return p;
            }
            return std::nullopt;
        };
        GameObject* go = nullptr;
        std::optional<Vec3> spot;
        if (a[0] == "object") {
            go = findAny(e, a[1]);
            if (go) spot = spotOn(*go);
        } else {
            // The N-th of those a player can see.
            size_t index = a.size() > 2 ? static_cast<size_t>(valueToInt(parseArgument(a[2]))) : 0;
            size_t n = 0;
            for (GameObject* g : e.findGameObjectsWithTag(a[1])) {
                if (!g->activeInHierarchy()) continue;
                auto p = spotOn(*g);
                if (p && n++ == index) {
                    go = g;
                    spot = p;
                    break;
                }
            }
        }
        if (!go || !spot) {
            note(now,
                 "tap ignored: " + (go ? go->name() + " is not in sight" : std::string("nothing to tap")));
            return;
        }
        afterFrame();
        tapFinger_ = 0;
        rt_.scriptedInput().beginTouch(tapFinger_, {spot->x, spot->y, 0});
        note(now, "tap " + go->name());
    }

    static bool isInputVerb(const std::string& verb) {
        return verb == "axis" || verb == "button" || verb == "key" || verb == "touch" || verb == "pointer";
    }

    // The parser has checked every word, so numbers and names here are valid.
    void feedInput(const ScriptLine& l, double now) {
        ScriptedInputSource& in = rt_.scriptedInput();
        const auto& a = l.args;
        auto number = [&](size_t i) { return static_cast<float>(*parseScriptNumber(a[i])); };
        auto act = [&](const std::string& how, auto press, auto release) {
            if (how == "down") press();
            if (how == "up") release();
            if (how == "tap") {
                press();
                release();
            }
        };
        if (l.verb == "axis") {
            in.setAxis(a[0], number(1));
        } else if (l.verb == "button") {
            act(
                a[1], [&] { in.pressButton(a[0]); }, [&] { in.releaseButton(a[0]); });
        } else if (l.verb == "key") {
            KeyCode k = *keyCodeFromName(a[0]);
            act(
                a[1], [&] { in.pressKey(k); }, [&] { in.releaseKey(k); });
        } else if (l.verb == "pointer" && a[0] == "move") {
            in.movePointer({number(1), number(2), 0});
        } else if (l.verb == "pointer") {
            int b = static_cast<int>(number(0));
            act(
                a[1], [&] { in.pressPointer(b); }, [&] { in.releasePointer(b); });
        } else if (l.verb == "touch") {
            int finger = static_cast<int>(number(0));
            bool ok = true;
            if (a[1] == "begin") ok = in.beginTouch(finger, {number(2), number(3), 0});
            if (a[1] == "move") ok = in.moveTouch(finger, {number(2), number(3), 0});
            if (a[1] == "end") ok = in.endTouch(finger);
            if (a[1] == "cancel") ok = in.cancelTouch(finger);
            if (!ok)
                note(now, "touch " + a[0] + " " + a[1] + " ignored (line " + std::to_string(l.lineNumber) +
                              "): finger " + a[0] + (a[1] == "begin" ? " is still down" : " is not down"));
        }
    }

    bool expect(const std::vector<std::string>& a, std::string& why) {
        Engine& e = rt_.engine();
        const std::string& what = a[0];
        auto need = [&](size_t n) {
            if (a.size() == n) return true;
            why = "expect " + what + " takes " + std::to_string(n - 1) + " more words";
            return false;
        };
        if (what == "scene") {
            if (!need(2)) return false;
            std::string s = rt_.scenes().activeSceneName();
            why = "scene is \"" + s + "\", not \"" + a[1] + "\"";
            return s == a[1];
        }
        if (what == "active" || what == "inactive") {
            if (!need(2)) return false;
            GameObject* go = findAny(e, a[1]);
            bool active = go && go->activeInHierarchy();
            why = a[1] + (go ? (active ? " is shown" : " is hidden") : " does not exist");
            return go && active == (what == "active");
        }
        if (what == "coins") {
            int64_t coins = rt_.wallet().getFunds("coins");
            bool atLeast = a.size() == 3 && a[1] == ">=";
            if (!atLeast && !need(2)) return false;
            int64_t want = valueToInt(parseArgument(a.back()));
            why = "coins are " + std::to_string(coins);
            return atLeast ? coins >= want : coins == want;
        }
        if (what == "text") {
            if (!need(3)) return false;
            GameObject* go = findAny(e, a[1]);
            Text* t = go ? go->getComponent<Text>() : nullptr;
            why = t ? "text is \"" + t->text + "\"" : a[1] + " has no text";
            return t && t->text == a[2];
        }
        if (what == "position") {
            // expect position PATH X Y Z TOLERANCE; "_" leaves a coordinate unchecked.
            if (!need(6)) return false;
            GameObject* go = findAny(e, a[1]);
            if (!go) {
                why = a[1] + " does not exist";
                return false;
            }
            Vec3 p = go->transform().position();
            float tol = valueToFloat(parseArgument(a[5]));
            const float got[3] = {p.x, p.y, p.z};
            char buf[96];
            std::snprintf(buf, sizeof buf, "%s is at (%.2f, %.2f, %.2f)", a[1].c_str(), p.x, p.y, p.z);
            why = buf;
            for (int i = 0; i < 3; ++i) {
                const std::string& want = a[static_cast<size_t>(2 + i)];
                if (want != "_" && std::abs(got[i] - valueToFloat(parseArgument(want))) > tol) return false;
            }
            return true;
        }
        if (what == "fill") {
            // expect fill PATH VALUE TOLERANCE: an image's fill (bars, button progress).
            if (!need(4)) return false;
            GameObject* go = findAny(e, a[1]);
            Image* img = go ? go->getComponent<Image>() : nullptr;
            if (!img) {
                why = a[1] + " has no image";
                return false;
            }
            why = a[1] + " is filled to " + std::to_string(img->fillAmount);
            return std::abs(img->fillAmount - valueToFloat(parseArgument(a[2]))) <=
                   valueToFloat(parseArgument(a[3]));
        }
        if (what == "event") {
            // expect event TEXT: some timeline line so far contains TEXT.
            if (!need(2)) return false;
            why = "no timeline line contains \"" + a[1] + "\"";
            return e.log().containsEvent(a[1]);
        }
        if (what == "pref") {
            // expect pref int|float|string KEY VALUE; a key with spaces needs quotes.
            if (!need(4)) return false;
            PrefStore& p = rt_.prefs();
            const std::string& key = a[2];
            std::optional<std::string> got;
            const auto type = p.typeOf(key);
            if (a[1] == "int") {
                if (type == PrefType::Int) got = std::to_string(p.getInt(key));
            } else if (a[1] == "float") {
                if (type == PrefType::Float) got = std::to_string(p.getFloat(key));
            } else if (a[1] == "string") {
                if (type == PrefType::String) got = p.getString(key);
            } else {
                why = "expect pref takes int, float or string, not \"" + a[1] + "\"";
                return false;
            }
            if (!got) {
                why = "no " + a[1] + " is stored under \"" + key + "\"";
                return false;
            }
            why = "\"" + key + "\" holds " + *got;
            if (a[1] == "float") return std::abs(std::stof(*got) - valueToFloat(parseArgument(a[3]))) < 1e-4f;
            return *got == a[3];
        }
        why = "unknown expectation \"" + what + "\"";
        return false;
    }

    int failures = 0;

  private:
    Runtime& rt_;
    std::ostream& out_;
    int tapFinger_ = -1;
};

}  // namespace

int runHeadless(Runtime& runtime, const HeadlessOptions& options, std::ostream& out) {
    Engine& engine = runtime.engine();
    Player player(runtime, out);
    engine.log().setEcho(false);
    engine.log().setListener([&](const LogEntry& e) {
        if (e.level == LogLevel::Event) player.note(e.time, e.text);
        if (e.level == LogLevel::Warning) player.note(e.time, "warning: " + e.text);
        if (e.level == LogLevel::Error) player.note(e.time, "error: " + e.text);
    });
    std::string first = options.startScene;
    if (first.empty() && !runtime.content().buildScenes().empty())
        first = runtime.content().buildScenes().front();
    if (first.empty() || !runtime.scenes().loadNow(first)) {
        out << "cannot start: no first scene could be loaded\n";
        engine.log().setListener({});
        return 1;
    }
    size_t next = 0;
    bool quit = false;
    const auto* lines = options.script ? &options.script->lines : nullptr;
    const double end = options.seconds;
    const double step = options.frameStep;
    auto due = [&](double at) { return reachedDue(engine.time().unscaledTime, at, step, at); };
    while (!quit && !due(end)) {
        player.afterFrame();
        while (lines && next < lines->size() && due((*lines)[next].at)) {
            if (!player.run((*lines)[next++])) {
                quit = true;
                break;
            }
        }
        if (quit) break;
        engine.frame(options.frameStep);
    }
    // Lines due exactly at the end still run, so a closing expectation can sit at --seconds.
    while (!quit && lines && next < lines->size() && due((*lines)[next].at))
        if (!player.run((*lines)[next++])) break;
    engine.log().setListener({});
    out << "end: scene \"" << runtime.scenes().activeSceneName() << "\", coins "
        << runtime.wallet().getFunds("coins") << "\n";
    return player.failures ? 1 : 0;
}

}  // namespace pb::app

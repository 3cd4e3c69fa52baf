/*
 * Plays the game from a script of timed lines, at a fixed frame step or with frame times set by a
 * driver, and writes a timeline of what happened. The run loads a first scene, then before each
 * engine frame carries out the script lines that have fallen due, so that frame already sees their
 * input. Scripted fingers outlive a single line: a tap or drag begun by one line is moved on and
 * lifted at the start of later frames. Log events, warnings and errors reach the same timeline
 * through a listener that exists only while the run lasts. Failed checks are counted rather than
 * ending the run, and the count decides the exit code.
 */
#include "app/headless_player.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <ostream>

#include "platform/input/key_code.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/character_controller.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

namespace pb::app {

namespace {

// Pads to eight characters with two decimals so that timeline texts line up: 3.14159 becomes "
// 3.14".
std::string stamp(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%8.2f", t);
    return buf;
}

// The order of the tests decides the type: "true" is a bool, "3" an int, "3.5" a float, and
// whatever is left stays text. Testing floats before integers would turn "3" into a float.
Value parseArgument(const std::string& s) {
    if (s == "true") return true;
    if (s == "false") return false;
    // The script parser has refused numbers out of range, so these only tell numbers from text.
    if (auto i = parseInteger(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
        return static_cast<int>(*i);
    if (auto f = parseScriptNumber(s)) return static_cast<float>(*f);
    return s;
}

// Finds an object by path, including hidden ones, so that a script can say why a press failed.
GameObject* findAny(Engine& engine, const std::string& path) {
    if (GameObject* go = engine.find(path)) return go;
    // "Canvas/Menu/Play" gives the root "Canvas" and the rest "Menu/Play". Without a slash the
    // position is npos, so the root is the whole path and the root object itself is the answer.
    size_t slash = path.find('/');
    std::string root = path.substr(0, slash);
    for (GameObject* r : engine.rootObjects(engine.activeSceneId()))
        if (r->name() == root) {
            if (slash == std::string::npos) return r;
            if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
        }
    // Persistent objects come second, so a match in the active scene wins. In both loops a root of
    // the right name that lacks the child does not end the search, as several roots may share a
    // name.
    for (GameObject* r : engine.rootObjects(Engine::kPersistentScene))
        if (r->name() == root) {
            if (slash == std::string::npos) return r;
            if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
        }
    return nullptr;
}

// Carries out script lines one at a time and keeps what must last between them: the failure count,
// the finger of a tap and the drag under way. It holds references only, so the runtime and the
// stream must outlive it.
class Player {
  public:
    Player(Runtime& rt, std::ostream& out) : rt_(rt), out_(out) {}

    // Each line goes out at once, so a reader following the run sees it and a stop loses none.
    void note(double t, const std::string& text) { out_ << stamp(t) << "  " << text << "\n" << std::flush; }

    // Returns false for "quit" alone, which ends the run. Input that finds no target is noted and
    // play goes on; a pref not saved, an unknown ad network and a failed expectation also add to
    // `failures`. Words are read by index and parsed numbers dereferenced directly, which relies
    // on the parser having checked the line.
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
                // The button exists but refused the press, so the note tells a hidden object from
                // a visible button that does not take presses now.
                note(now,
                     "press " + a[0] + " ignored: " + (go->activeInHierarchy() ? "not usable" : "not shown"));
            }
        } else if (l.verb == "send") {
            GameObject* go = findAny(e, a[0]);
            // The third word is optional; without it the operation receives an empty Value.
            Value arg = a.size() > 2 ? parseArgument(a[2]) : Value{};
            if (!go)
                note(now, "send " + a[1] + " to " + a[0] + " ignored (line " + std::to_string(l.lineNumber) +
                              "): no object there");
            else if (!e.sendMessage(*go, a[1], arg))
                note(now, "send " + a[1] + " to " + a[0] + ": no such operation");
        } else if (l.verb == "pref") {
            // Starts false so that a kind matching none of the tests below is reported as not
            // saved too.
            bool saved = false;
            if (a[0] == "int")
                saved = rt_.prefs().setInt(a[1], static_cast<int>(*parseInteger(a[2], INT_MIN, INT_MAX)));
            if (a[0] == "float")
                saved = rt_.prefs().setFloat(a[1], static_cast<float>(*parseScriptNumber(a[2])));
            if (a[0] == "string") saved = rt_.prefs().setString(a[1], a[2]);
            if (a[0] == "fund")
                saved = rt_.wallet().setFunds(a[1], *parseInteger(a[2], INT64_MIN, INT64_MAX));
            if (!saved) {
                // The run would go on from other values than the script meant.
                note(now, "pref failed (line " + std::to_string(l.lineNumber) + "): \"" + a[1] +
                              "\" was not saved");
                ++failures;
            }
        } else if (l.verb == "load") {
            rt_.scenes().loadScene(a[0]);
        } else if (l.verb == "date") {
            rt_.calendar().setDate(*CalendarDate::parse(a[0]));
            note(now, "date " + a[0]);
        } else if (l.verb == "timescale") {
            // Script lines fall due by the unscaled time, so this does not shift when later lines
            // run.
            e.time().timeScale = static_cast<float>(*parseFinite(a[0]));
        } else if (isInputVerb(l.verb)) {
            feedInput(l, now);
        } else if (l.verb == "video") {
            // "complete" and "cancel" have their own outcomes; every other word closes the video
            // as failed.
            AdClose r = a[0] == "complete" ? AdClose::Completed
                        : a[0] == "cancel" ? AdClose::Skipped
                                           : AdClose::Failed;
            if (!rt_.adNetworks().finishShowing(r))
                note(now, "video " + a[0] + " ignored: no video is showing");
            else
                note(now, "video " + a[0]);
        } else if (l.verb == "ad") {
            if (auto* n = rt_.adNetworks().network(a[1])) {
                n->setFill(a[2] == "on");
                note(now, "ad fill " + a[1] + " " + a[2]);
            } else {
                note(now,
                     "ad fill (line " + std::to_string(l.lineNumber) + "): no ad network \"" + a[1] + "\"");
                // A misnamed network counts as a failure, whereas a "video" line with nothing
                // showing is only noted.
                ++failures;
            }
        } else if (l.verb == "tap") {
            tap(a, now);
        } else if (l.verb == "drag") {
            beginDrag(l, now);
        } else if (l.verb == "scroll") {
            GameObject* go = findAny(e, a[0]);
            ScrollRect* view = go ? go->getComponent<ScrollRect>() : nullptr;
            if (!view || !go->activeInHierarchy())
                note(now, "scroll " + a[0] + " ignored: " + (view ? "not shown" : "no scroll view there"));
            else
                view->scrollBy(static_cast<float>(*parseScriptNumber(a[1])),
                               static_cast<float>(*parseScriptNumber(a[2])));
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

    // Lifts a tapping finger one frame after it went down, so the game sees the touch begin, and
    // moves a dragging finger on to where this frame's time puts it.
    void afterFrame() {
        // The drag is stepped before the early return below, since it has to move on in frames
        // without a tap as well.
        stepDrag();
        if (tapFinger_ < 0) return;
        rt_.scriptedInput().endTouch(tapFinger_);
        tapFinger_ = -1;
    }

    // The words are the start x and y, the end x and y, and the duration in seconds. This only
    // puts the finger down; stepDrag() does the moving from the next frame on.
    void beginDrag(const ScriptLine& l, double now) {
        auto number = [&](size_t i) { return static_cast<float>(*parseScriptNumber(l.args[i])); };
        // The order matters: beginTouch() is reached only when neither a drag nor a tap holds the
        // finger. Its own refusal covers a finger put down by a plain "touch" line.
        if (drag_.active || tapFinger_ == kDragFinger ||
            !rt_.scriptedInput().beginTouch(kDragFinger, {number(0), number(1), 0})) {
            note(now, "drag ignored (line " + std::to_string(l.lineNumber) + "): finger 0 is still down");
            return;
        }
        drag_ = {true,
                 false,
                 {number(0), number(1), 0},
                 {number(2), number(3), 0},
                 now,
                 *parseScriptNumber(l.args[4])};
    }

    // Places the finger by elapsed time, not by counting frames, so the path takes the same time
    // at any frame rate. A drag of 0.5 s begun at 2.0 is halfway at 2.25; at 2.6 the ratio 1.2 is
    // cut to 1, which puts it exactly on the end point.
    void stepDrag() {
        if (!drag_.active) return;
        ScriptedInputSource& in = rt_.scriptedInput();
        // The lift waits for the call after arrival, so the game gets one frame with the finger
        // resting at the end point.
        if (drag_.arrived) {
            in.endTouch(kDragFinger);
            drag_.active = false;
            return;
        }
        const double t = std::min(1.0, (rt_.engine().time().unscaledTime - drag_.start) / drag_.seconds);
        const float k = static_cast<float>(t);
        in.moveTouch(kDragFinger, drag_.from + (drag_.to - drag_.from) * k);
        drag_.arrived = t >= 1;
    }

    // Turns an object, or the N-th visible object with a tag, into a screen point and puts finger
    // 0 down there. The next afterFrame() lifts it. A tap that cannot be made is noted but does
    // not count as a failure.
    void tap(const std::vector<std::string>& a, double now) {
        Engine& e = rt_.engine();
        Camera* cam = Camera::main(e);
        if (!cam) {
            note(now, "tap ignored: no main camera");
            return;
        }
        // A point behind the camera can still project to coordinates inside the picture, so the
        // depth is tested along with the four edges.
        auto onScreen = [&](const Vec3& p) {
            return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(cam->pixelWidth) &&
                   p.y <= static_cast<float>(cam->pixelHeight);
        };
        // Where a player would put a finger on `g`: the middle of its body, else its back or
        // flanks when something stands in front of the middle. Empty when no part is in sight.
        auto spotOn = [&](GameObject& g) -> std::optional<Vec3> {
            // Without a character controller `up` and `side` stay 0, and all four candidates below
            // are the object's own position.
            Vec3 centre = g.transform().position();
            float up = 0, side = 0;
            if (auto* cc = g.getComponent<CharacterController>()) {
                centre = g.transform().transformPoint(cc->center);
                // The factors keep the points inside the body's outline: with height 2 and radius
                // 0.5 they lie 0.8 above the centre and 0.4 to either side, within its half height
                // of 1 and its radius.
                up = cc->height * 0.4f;
                side = cc->radius * 0.8f;
            }
            const Vec3 right = cam->transform().right();
            for (const Vec3& at :
                 {centre, centre + Vec3{0, up, 0}, centre + right * side, centre - right * side}) {
                const Vec3 p = cam->worldToScreenPoint(at);
                if (!onScreen(p)) continue;
                // Casting back through the same pixel finds what stands in front there. Only a
                // collider on `g` itself counts; one on a child object is a different GameObject
                // and does not match.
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
                // `n` goes up only when a spot was found, because && skips the increment
                // otherwise. Hidden or covered objects thus take no number, and index 2 means the
                // third one in sight.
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
        // Taps and drags share finger 0, so a tap during a drag would take the finger away from
        // it.
        if (drag_.active) {
            note(now, "tap ignored: finger 0 is dragging");
            return;
        }
        // Two taps may fall due in the same frame. This lifts the earlier one first, so the finger
        // is up before it goes down again; no drag is active here, so nothing else moves.
        afterFrame();
        tapFinger_ = 0;
        // The depth of the spot is dropped, as a touch has only a place on the screen.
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
        // "tap" presses and releases within one script line, before the next engine frame; "down"
        // and "up" on separate lines hold the input across frames.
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
            // Stays true unless the input source refuses: a begin is refused for a finger already
            // down, the other three for one that is not.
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

    // Checks one expectation and returns whether it holds. `why` is usually written before the
    // outcome is known, so it can be filled on success too and means something only when the
    // result is false.
    bool expect(const std::vector<std::string>& a, std::string& why) {
        Engine& e = rt_.engine();
        const std::string& what = a[0];
        // `n` counts the expectation's own name, the message does not: "expect scene A B" has
        // three words where two are needed, and is told that scene takes 1 more.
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
            // A missing object fails "inactive" as well as "active", so a misspelt path cannot
            // pass as a hidden object.
            return go && active == (what == "active");
        }
        if (what == "coins") {
            int64_t coins = rt_.wallet().getFunds("coins");
            // Two forms are taken: "coins 50" wants the exact sum, "coins >= 50" at least that.
            // The number is the last word in both, which is why a.back() serves either.
            bool atLeast = a.size() == 3 && a[1] == ">=";
            if (!atLeast && !need(2)) return false;
            int64_t want = *parseInteger(a.back(), INT64_MIN, INT64_MAX);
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
            // The tolerance holds for each axis separately, not for the distance: with 0.5, being
            // 0.4 off on all three axes passes although the point is about 0.69 away.
            float tol = valueToFloat(parseArgument(a[5]));
            const float got[3] = {p.x, p.y, p.z};
            char buf[96];
            // A long path is cut to fit the buffer, which shortens the message but does not affect
            // the check.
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
            // The stored type has to match the one asked for. A key held as another type leaves
            // `got` empty and is reported as if nothing were stored.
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
            // The value has been through std::to_string, which keeps six decimals, so equality
            // would be too strict: 0.1234567 comes back as 0.123457.
            if (a[1] == "float") return std::abs(std::stof(*got) - valueToFloat(parseArgument(a[3]))) < 1e-4f;
            // The wanted word goes to a number and back so that both sides are spelled by
            // std::to_string.
            if (a[1] == "int") return *got == std::to_string(*parseInteger(a[3], INT_MIN, INT_MAX));
            return *got == a[3];
        }
        why = "unknown expectation \"" + what + "\"";
        return false;
    }

    // Read by runHeadless() at the end; anything but 0 makes its result 1.
    int failures = 0;

  private:
    // The same finger that tap() uses, hence the checks each makes for the other.
    static constexpr int kDragFinger = 0;
    struct Drag {
        bool active = false;
        bool arrived = false;  // at its end point: lifted before the next frame
        Vec3 from, to;
        // In unscaled time, like the times of the script lines.
        double start = 0;
        double seconds = 1;
    };
    Runtime& rt_;
    std::ostream& out_;
    // The finger to lift at the next afterFrame(), or -1 when no tap is down.
    int tapFinger_ = -1;
    Drag drag_;
};

// Drops trailing zeros, so 30 reads "30" and 2.5 reads "2.5".
std::string secondsText(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", t);
    return buf;
}

}  // namespace

// Returns 1 when no first scene could be loaded or a script line failed, else 0. `driver` may be
// null; the frames then run one after another at the fixed step.
int runHeadless(Runtime& runtime, const HeadlessOptions& options, std::ostream& out, FrameDriver* driver) {
    Engine& engine = runtime.engine();
    Player player(runtime, out);
    engine.log().setEcho(false);
    // Events go to the timeline alone, warnings and errors to the timeline and, when given, the
    // diagnostics stream. It captures locals by reference, so every way out after it becomes the
    // listener must clear it again.
    auto show = [&](const LogEntry& e) {
        if (e.level == LogLevel::Event) player.note(e.time, e.text);
        if (e.level != LogLevel::Warning && e.level != LogLevel::Error) return;
        std::string line = (e.level == LogLevel::Warning ? "warning: " : "error: ") + e.text;
        player.note(e.time, line);
        if (options.diagnostics) *options.diagnostics << "pawbound: " << line << "\n";
    };
    // Said before the run began (opening the save, reading the settings) and still to be told.
    for (const LogEntry& e : engine.log().entries())
        if (e.level == LogLevel::Warning || e.level == LogLevel::Error) show(e);
    // Set after the replay above and before the first scene loads, so entries logged during
    // loading are told as they happen.
    engine.log().setListener(show);
    std::string first = options.startScene;
    // Without a named start scene the first of the build's scenes is used; an empty list leaves
    // the name empty and ends in the error below.
    if (first.empty() && !runtime.content().buildScenes().empty())
        first = runtime.content().buildScenes().front();
    if (first.empty() || !runtime.scenes().loadNow(first)) {
        out << "cannot start: no first scene could be loaded\n" << std::flush;
        engine.log().setListener({});
        return 1;
    }
    const auto* lines = options.script ? &options.script->lines : nullptr;
    // Without --seconds a script plays to its last line; without either the run lasts until stopped.
    double end = std::numeric_limits<double>::infinity();
    // Given seconds win over the script's length. Without them a script whose last line is at 12.5
    // ends there, and an empty one at 0.
    if (options.seconds)
        end = *options.seconds;
    else if (lines)
        end = lines->empty() ? 0 : lines->back().at;
    // Read afresh on each call, because the value may change in the middle of the run; it holds
    // the signal's number, or 0.
    auto interrupted = [&] { return options.interrupt && *options.interrupt != 0; };
    // The same test as the engine's timed waits: a line is due on the first frame that reaches it.
    auto due = [&](double at) { return reachedDue(engine.time().unscaledTime, at, options.frameStep, 0); };
    // Runs every line that is due, so several can share a frame. `next` moves on before the line
    // is carried out; after a "quit" the line that caused it is therefore at next - 1.
    auto runDue = [&](size_t& next) {
        while (lines && next < lines->size() && due((*lines)[next].at))
            if (!player.run((*lines)[next++])) return false;
        return true;
    };
    size_t next = 0;
    bool quit = false, closed = false, appQuit = false;
    // The state of `out` is tested too, so the run stops once the timeline can no longer be
    // written.
    while (!quit && !interrupted() && out && !due(end)) {
        // Comes before the new lines, so a tap made in this pass is still down during the frame
        // below and is lifted in the next pass.
        player.afterFrame();
        if (runtime.application().quitRequested()) {
            appQuit = true;
            break;
        }
        if (!runDue(next)) {
            quit = true;
            break;
        }
        // The fixed step is only the starting value: a driver receives it by reference and may put
        // another frame time in its place.
        float dt = options.frameStep;
        if (driver && !driver->beginFrame(dt)) {
            closed = true;
            break;
        }
        engine.frame(dt);
        if (driver) driver->endFrame();
    }
    // Lines due exactly at the end still run, so a closing expectation can sit at --seconds.
    if (!quit && !closed && !appQuit && !interrupted() && !runDue(next)) quit = true;
    // The listener refers to `player` and other locals, which are gone once this function returns.
    engine.log().setListener({});

    const double now = engine.time().unscaledTime;
    std::string why;
    // Several reasons can hold at once, and the first test that fits is the one told, with an
    // interruption ahead of all others.
    if (interrupted()) {
        why = std::string("interrupted by ") + (*options.interrupt == SIGTERM ? "SIGTERM" : "SIGINT");
    } else if (!out) {
        why = "the timeline cannot be written";
    } else if (closed) {
        why = "the window was closed";
    } else if (appQuit) {
        why = "the game quit";
    } else if (quit) {
        // Only a script line sets `quit`, so `lines` is not null here and `next` is at least 1.
        why = "quit (line " + std::to_string((*lines)[next - 1].lineNumber) + ")";
    } else if (lines && next < lines->size()) {
        // A script cut short has not shown what its later lines check.
        why = "--seconds " + secondsText(end) + " reached; " + std::to_string(lines->size() - next) +
              " script lines not run, from line " + std::to_string((*lines)[next].lineNumber);
    } else if (lines && !options.seconds) {
        why = "the script's last line ran";
    } else {
        why = "--seconds " + secondsText(end) + " reached";
    }
    // Written through the player directly, so it still appears although the listener has been
    // removed.
    player.note(now, "stopped: " + why);
    out << "end: scene \"" << runtime.scenes().activeSceneName() << "\", coins "
        << runtime.wallet().getFunds("coins") << "\n"
        << std::flush;
    // Only failed lines count: an interruption, a closed window or a script cut short does not by
    // itself change the result.
    return player.failures ? 1 : 0;
}

}  // namespace pb::app

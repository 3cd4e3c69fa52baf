/*
 * Puts a Runtime on screen, either played live in a window or as one PNG taken after a run. Both
 * entry points hand runHeadless a FrameDriver, whose beginFrame belongs before the game's step and
 * endFrame after it. In the window, beginFrame turns events into button presses, scrolling and
 * input changes, and endFrame draws the presenter's snapshot. Hit tests use that snapshot and
 * yield an object's path, which is then looked up in the engine. The window must be open before
 * the renderer starts, since drawing needs its graphics context.
 */
#include "app/desktop_player.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <thread>

#include "game/quests/quest_manager.h"
#include "platform/core/field_format.h"
#include "platform/core/frame_stages.h"
#include "platform/desktop/desktop_notifications.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/dev_overlay.h"
#include "platform/desktop/device_input.h"
#include "platform/desktop/openal_audio_device.h"
#include "platform/formats/png_image.h"
#include "platform/input/input_change.h"
#include "platform/input/scripted_input_source.h"
#include "platform/net/web_client.h"
#include "platform/render/opengl/gl_renderer.h"
#include "platform/render/presenter.h"
#include "platform/sdk/simulated_ad_network.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"

namespace pb::app {

// The fixed name is used when the setting is missing, not a string, empty or longer than 100
// bytes, so the caller gets a title of usable length in each case.
std::string productName(const ContentLibrary& content) {
    const auto& s = content.settings();
    if (s.is_object() && s.contains("productName") && s["productName"].is_string()) {
        std::string name = s["productName"].get<std::string>();
        if (!name.empty() && name.size() <= 100) return name;
    }
    return "Pawbound";
}

// True means that a live scroll view lies under the point, even if the movement came to nothing;
// false means there was none to move. The vertical share runs against screen y: with scrollY at
// 300, a dy of 30 gives ny = -0.1.
bool scrollAt(Engine& engine, const RenderSnapshot& snapshot, float x, float y, float dx, float dy,
              SessionRecorder* recorder) {
    const RenderWidget* w = snapshot.scrollViewAt(x, y);
    // The snapshot shows an earlier moment, so the widget is looked up again by path. Its object
    // may be gone, lack a ScrollRect or be hidden by now.
    GameObject* go = w ? engine.find(w->path) : nullptr;
    ScrollRect* view = go ? go->getComponent<ScrollRect>() : nullptr;
    if (!view || !go->activeInHierarchy()) return false;
    // Pixels of movement as a share of what lies beyond the view; nothing beyond, nothing moves.
    const float nx = w->scrollX > 0 ? dx / w->scrollX : 0;
    const float ny = w->scrollY > 0 ? -dy / w->scrollY : 0;
    if (nx == 0 && ny == 0) return true;
    // The record holds shares of the scroll range, not window pixels, and is written only when
    // something is to move.
    if (recorder) recorder->scroll(engine.time().unscaledTime, w->path, nx, ny);
    view->scrollBy(nx, ny);
    return true;
}

// Feeds one pointer event to the gesture and returns the path of the button to press, which can be
// non-empty only on Up. Pressing it is left to the caller; scrolling by a drag is done here.
std::string pointerEvent(Engine& engine, const RenderSnapshot& snapshot, PressGesture& gesture,
                         const DesktopWindow::Events::Pointer& p, SessionRecorder* recorder) {
    using Kind = DesktopWindow::Events::Pointer::Kind;
    auto buttonPath = [&] {
        const RenderWidget* w = snapshot.buttonAt(p.x, p.y);
        return w ? w->path : std::string{};
    };
    switch (p.kind) {
        case Kind::Down:
            gesture.down(p.x, p.y, buttonPath());
            return {};
        case Kind::Move: {
            const PressGesture::Move m = gesture.move(p.x, p.y);
            // The content follows the pointer, so the view moves the other way: a drag of 30
            // pixels up has m.dy = -30 and is passed on as dy = 30.
            if (m.dx != 0 || m.dy != 0) scrollAt(engine, snapshot, p.x, p.y, -m.dx, -m.dy, recorder);
            return {};
        }
        case Kind::Up:
            // The gesture was given the button under the pointer at Down and gets the one at Up
            // here; from these it settles whether there is a button to press.
            return gesture.up(buttonPath());
    }
    return {};
}

namespace {

using Clock = std::chrono::steady_clock;

// The window's side of the loop: events before a frame, the picture after it.
class WindowDriver : public FrameDriver {
  public:
    // References to the arguments are kept, desktop included, so they all have to outlive the
    // driver.
    WindowDriver(Runtime& rt, DesktopWindow& window, GlRenderer& renderer, Presenter& presenter,
                 const DesktopOptions& desktop)
        : rt_(rt),
          window_(window),
          renderer_(renderer),
          presenter_(presenter),
          frameCap_(desktop.frameCap),
          desktop_(desktop),
          device_(rt.playerOptions()) {
        if (overlay_.init()) window_.eventFilter = [this](const void* e) { return overlay_.handleEvent(e); };
        rt_.engine().setFrameStages(&stages_);
        window_.onEvent = [this](const void* e) { device_.handle(*static_cast<const SDL_Event*>(e)); };
        device_.startControllers();
        // Menu input counts as active only while a usable button on screen holds the focus.
        device_.menuActive = [this] { return focused() != nullptr; };
        PlayerOptions& options = rt_.playerOptions();
        options.devicesPresent = true;
        options.onSettingsChanged = [this](const PlayerSettings& s) { apply(s, true); };
        // Passing false applies the picture quality alone, so the window keeps the size and mode
        // it was opened with.
        apply(options.settings(), false);
    }

    ~WindowDriver() override {
        rt_.playerOptions().onSettingsChanged = {};
        rt_.playerOptions().devicesPresent = false;
        window_.onEvent = {};
        // The engine was given a bare pointer to stages_, a member of this object, so it is
        // withdrawn before the member goes.
        rt_.engine().setFrameStages(nullptr);
    }
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // Returns false once the window is asked to close, in play or while paused. dt comes in
    // holding the caller's step and is overwritten only from the second frame on, and not at all
    // with fixedStep.
    bool beginFrame(float& dt) override {
        const double now = rt_.engine().time().unscaledTime;
        // Runs ahead of poll(), so that events it queues can be picked up in this same frame.
        if (desktop_.feedEvents) desktop_.feedEvents(now);
        device_.setScreen(window_.height(), window_.pixelsPerUnit());
        DesktopWindow::Events ev = window_.poll();
        if (ev.quit) return false;
        // A hidden pointer turns the camera; it clicks nothing until Pause frees it.
        // A button presses when the pointer comes up over it; dragging a list moves it with the
        // pointer instead. The wheel moves it a step a notch.
        gesture_.setThreshold(kDragThreshold * window_.pixelsPerUnit());
        // A click (not the end of a drag) takes a pointer the Pause key freed back for the camera,
        // once it has pressed what it came up over.
        bool clicked = false;
        // dragging() is asked before pointerEvent handles the Up, while the gesture still holds
        // the drag's state. With the pointer hidden the gesture is cancelled instead, so a press
        // begun in that mode cannot end as a click later.
        for (const auto& p : ev.pointer) {
            if (p.kind == DesktopWindow::Events::Pointer::Kind::Up && !gesture_.dragging()) clicked = true;
            if (window_.relativePointer()) {
                gesture_.cancel();
                continue;
            }
            const std::string path =
                pointerEvent(rt_.engine(), presenter_.snapshot(), gesture_, p, desktop_.recorder);
            if (!path.empty()) pressObject(rt_.engine().find(path));
        }
        if (clicked) pointerFreed_ = false;
        // One notch with wl.dy = 1 goes in as dy = -kWheelStep, which scrollAt turns into a
        // positive ny.
        for (const auto& wl : ev.wheels)
            scrollAt(rt_.engine(), presenter_.snapshot(), wl.x, wl.y, wl.dx * kWheelStep, -wl.dy * kWheelStep,
                     desktop_.recorder);
        // The pointer drives what is dragged on screen (the care screen's items). Only what the
        // mouse changed is passed on, so a script's pointer lines keep working in the window.
        ScriptedInputSource& in = rt_.scriptedInput();
        if (ev.pointerX != pointerX_ || ev.pointerY != pointerY_) {
            in.movePointer({ev.pointerX, ev.pointerY, 0});
            pointerX_ = ev.pointerX;
            pointerY_ = ev.pointerY;
        }
        // Comparing with the last known state gives one press and one release, however many frames
        // the button stays down.
        if (ev.leftHeld != leftHeld_) {
            if (ev.leftHeld)
                in.pressPointer(0);
            else
                in.releasePointer(0);
            leftHeld_ = ev.leftHeld;
        }
        if (!window_.focused()) {
            // Paused: no frame runs and no time passes until the window has the focus again.
            rt_.engine().log().event("paused: the window lost the focus");
            // Whatever is held is let go first: a key released while another window has the focus
            // may never be reported here and would stay down after the pause.
            device_.releaseAll();
            gesture_.cancel();
            while (!window_.focused()) {
                // Waiting for an event keeps this loop from spinning, and poll() is still called
                // so that a request to close ends the pause.
                window_.waitForEvent(100);
                if (window_.poll().quit) return false;
            }
            rt_.engine().log().event("resumed");
            // Restarting the clock keeps the pause out of dt; after ten minutes away, the next
            // step measures only the time since this line.
            last_ = Clock::now();
        }
        // Commands are not recorded as input; a button they press is recorded by pressObject
        // instead, and a focus move leaves no record. Other changes are applied and then recorded
        // under the time read at the start of the frame.
        for (const InputChange& c : device_.takeChanges()) {
            if (c.kind == InputChange::Kind::Command) {
                command(c.name);
                continue;
            }
            applyInputChange(rt_.scriptedInput(), c);
            if (desktop_.recorder) desktop_.recorder->input(now, c);
        }
        // The game asks for the lock and the Pause key overrides it through pointerFreed_. Once
        // the game itself lets go, the override is dropped, so its next request takes hold at
        // once. Device and window are given the same value and must stay in step.
        const bool wantLock = rt_.input().cursorLocked();
        if (!wantLock) pointerFreed_ = false;
        device_.setPointerLocked(wantLock && !pointerFreed_);
        window_.setRelativePointer(wantLock && !pointerFreed_);
        // Comes after the commands, so it works from the focus as they left it.
        showFocus();
        presenter_.setScreenSize(window_.width(), window_.height());
        const auto clock = Clock::now();
        // A stall of 2 s becomes a step of 0.25 s, and two readings at almost the same instant
        // still give 0.0001 s, so the game sees neither a huge step nor a zero one. The first
        // frame has no earlier reading to measure from.
        if (started_ && !desktop_.fixedStep)
            dt = std::clamp(std::chrono::duration<float>(clock - last_).count(), 1e-4f, 0.25f);
        started_ = true;
        last_ = clock;
        frameDt_ = dt;
        logicStart_ = Clock::now();
        return true;
    }

    // The settings the window and the picture follow; the size only when the player changed it.
    void apply(const PlayerSettings& s, bool changed) {
        renderer_.setQuality({s.shadows, s.drawDistance});
        if (!changed) return;
        // toggleFullscreen flips the state, so it is called only when the wish and the window
        // differ. The size follows the switch, which lets a player leave full screen and get the
        // new size in one change.
        if (s.fullscreen != window_.fullscreen()) window_.toggleFullscreen();
        if (!window_.fullscreen()) window_.setSize(s.width, s.height);
    }

    // Presses the button on `go` as a click or a script's press does, and records the press.
    bool pressObject(GameObject* go) {
        // A null object, one without a Button and one whose button cannot be pressed now all
        // return false and leave no record. A press that goes ahead is recorded before it is
        // carried out.
        Button* b = go ? go->getComponent<Button>() : nullptr;
        if (!b || !b->canPress()) return false;
        const std::string path = go->transform().path();
        if (desktop_.recorder) desktop_.recorder->press(rt_.engine().time().unscaledTime, path);
        return b->press();
    }

    void command(const std::string& name) {
        // The quest manager may be null, so its buttons are reached only behind a test of qm; the
        // menu commands work without it.
        auto* qm = game::QuestManager::ins;
        if (name == "Howl" && qm) pressObject(qm->HowlButton.get());
        if (name == "FireBall" && qm) pressObject(qm->FireBallAttackBtn.get());
        if (name == "EnergyBall" && qm) pressObject(qm->EnergyBallAttackBtn.get());
        if (name == "Pause") {
            // Set before the test for an ad, so the pointer comes free in both cases. beginFrame
            // reads the flag later in the same frame, when it decides on the lock.
            pointerFreed_ = true;
            // Escape on an ad closes the ad (the ad's own key), not the game's pause panel.
            if (rt_.adNetworks().showing()) return;
            // One key works both ways: it presses resumeBtn while the pause panel is showing and
            // pauseBtn otherwise. Going through pressObject means it is checked and recorded like
            // a click.
            if (qm) {
                GameObject* panel = qm->pausePanel.get();
                Button* b = panel && panel->activeInHierarchy() ? qm->resumeBtn.get() : qm->pauseBtn.get();
                if (b) pressObject(&b->gameObject());
            }
        }
        // MenuPress has to be tested before the general Menu prefix, which it also matches.
        if (name == "MenuPress") {
            if (const RenderWidget* w = focused()) pressObject(rt_.engine().find(w->path));
        } else if (name.starts_with("Menu")) {
            moveFocus(name);
        }
    }

    // The usable buttons on screen, for the d-pad to walk.
    std::vector<const RenderWidget*> buttons() const {
        // The pointers lead into the presenter's snapshot and are good only while that snapshot
        // stands. Use them at once; what has to last is kept as a path, as focus_ is.
        std::vector<const RenderWidget*> out;
        for (const auto& canvas : presenter_.snapshot().canvases)
            for (const auto& w : canvas.widgets)
                if (w.kind == RenderWidget::Kind::Button && w.interactable) out.push_back(&w);
        return out;
    }

    // Looks the button up afresh on each call. If it is gone or no longer usable the result is
    // null, but focus_ is left alone, so the focus returns when the button does.
    const RenderWidget* focused() const {
        if (focus_.empty()) return nullptr;
        for (const RenderWidget* w : buttons())
            if (w->path == focus_) return w;
        return nullptr;
    }

    void moveFocus(const std::string& direction) {
        const auto all = buttons();
        if (all.empty()) return;
        const RenderWidget* from = focused();
        // Also reached when the focused button has left the screen. This press only places the
        // focus; its direction is not used.
        if (!from) {
            // The first press shows where the focus starts: the button nearest the middle of the
            // screen, where a panel waiting for an answer sits, rather than the ones at the edges.
            const float mx = static_cast<float>(presenter_.snapshot().width) / 2;
            const float my = static_cast<float>(presenter_.snapshot().height) / 2;
            // Distance from the middle of the screen to the middle of the button. On a tie the
            // strict comparison below keeps the earlier button.
            auto away = [&](const RenderWidget* w) {
                return std::hypot(w->rect.x + w->rect.width / 2 - mx, w->rect.y + w->rect.height / 2 - my);
            };
            const RenderWidget* best = all.front();
            for (const RenderWidget* w : all)
                if (away(w) < away(best)) best = w;
            focus_ = best->path;
            return;
        }
        // Screen y grows downwards, so MenuDown is +1. A name that is none of the four leaves both
        // at 0, and then no button counts as ahead.
        const float dx = direction == "MenuLeft" ? -1.f : direction == "MenuRight" ? 1.f : 0.f;
        const float dy = direction == "MenuUp" ? -1.f : direction == "MenuDown" ? 1.f : 0.f;
        auto centre = [](const RenderWidget* w) {
            return std::pair{w->rect.x + w->rect.width / 2, w->rect.y + w->rect.height / 2};
        };
        const auto [fx, fy] = centre(from);
        const RenderWidget* best = nullptr;
        float bestScore = 0;
        for (const RenderWidget* w : all) {
            if (w == from) continue;
            const auto [x, y] = centre(w);
            // Splits the way to the button into a part along the direction and a part across it,
            // with the sideways part counted twice. Going right from (100, 100), a button at (200,
            // 100) scores 100 + 0 = 100, while a nearer one at (150, 140) scores 50 + 2 * 40 = 130
            // and loses. Buttons no more than one pixel ahead are left out, so those level with or
            // behind the focus cannot win.
            const float along = (x - fx) * dx + (y - fy) * dy;
            if (along <= 1) continue;
            const float across = std::abs((x - fx) * dy) + std::abs((y - fy) * dx);
            const float score = along + 2 * across;
            if (!best || score < bestScore) {
                best = w;
                bestScore = score;
            }
        }
        // With no button that way the focus stays where it is; it does not wrap round to the other
        // side.
        if (best) focus_ = best->path;
    }

    // A frame around the focused button, drawn over the interface.
    void showFocus() {
        // The overlay list is emptied and rebuilt each frame, so a frame around a button that lost
        // the focus does not linger.
        presenter_.overlay.clear();
        const RenderWidget* w = focused();
        if (!w) return;
        const GuiRect r = w->rect;
        const float t = 3;
        const Vec3 c{1, 0.85f, 0.2f};
        // Four bars lying just outside the button. For a rect at (10, 10) of 100 by 40, the top
        // bar starts at (7, 7) and is 106 by 3; the top and bottom bars cover the corners, so the
        // side bars need only the button's own height.
        for (const GuiRect& edge :
             {GuiRect{r.x - t, r.y - t, r.width + 2 * t, t},
              GuiRect{r.x - t, r.y + r.height, r.width + 2 * t, t}, GuiRect{r.x - t, r.y, t, r.height},
              GuiRect{r.x + r.width, r.y, t, r.height}}) {
            DrawCommand box;
            box.rect = edge;
            box.color = c;
            presenter_.overlay.push_back(box);
        }
    }

    void endFrame() override {
        // This moment ends the logic time begun in beginFrame and starts the drawing time.
        const auto rendered = Clock::now();
        logicMs_ = smooth(logicMs_, std::chrono::duration<float, std::milli>(rendered - logicStart_).count());
        // Framebuffer 0 is the window's own, so the picture goes there whatever target was bound
        // before.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer_.render(presenter_.snapshot(), window_.width(), window_.height());
        overlay_.draw(frameDt_, window_.width(), window_.height(), [this] { panels(); });
        // Measured before swap(), so a wait for the display is not counted as drawing time.
        renderMs_ =
            smooth(renderMs_, std::chrono::duration<float, std::milli>(Clock::now() - rendered).count());
        // The stage table shows the means of the last half second, steady enough to read.
        if (std::chrono::duration<float>(rendered - stagesSince_).count() >= 0.5f || stages_.frames() > 120) {
            for (size_t i = 0; i < kFrameStageCount; ++i)
                stageMs_[i] = stages_.msPerFrame(static_cast<FrameStage>(i));
            // The means have to be copied into stageMs_ before this reset, which starts the next
            // period.
            stages_.reset();
            stagesSince_ = rendered;
        }
        window_.swap();
        if (frameCap_ > 0) {
            // The frame is due one interval after it began, so the work done counts towards the
            // interval. With a cap of 60, a frame begun at 0 ms is held until about 16.7 ms; if it
            // took longer, the due time has passed and sleep_until returns at once.
            const auto due = last_ + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(1.0 / frameCap_));
            std::this_thread::sleep_until(due);
        }
    }

    // A running average in which the new value weighs a tenth: 10 followed by 20 gives 11. Zero
    // stands for no reading yet, so the first value is taken whole.
    static float smooth(float was, float now) { return was == 0 ? now : was * 0.9f + now * 0.1f; }

    // The developer overlay: frame times, the world's size, the quest, and an object inspector.
    void panels() {
        Engine& e = rt_.engine();
        ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(360, 420), ImGuiCond_FirstUseEver);
        ImGui::Begin("Developer (F1)");
        ImGui::Text("frame %.2f ms (%.0f a second)", frameDt_ * 1000, frameDt_ > 0 ? 1 / frameDt_ : 0);
        ImGui::Text("logic %.2f ms, picture %.2f ms", logicMs_, renderMs_);
        if (ImGui::BeginTable("stages", 2, ImGuiTableFlags_SizingStretchProp)) {
            double total = 0;
            for (double ms : stageMs_) total += ms;
            for (size_t i = 0; i < kFrameStageCount; ++i) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                const std::string_view name = frameStageName(static_cast<FrameStage>(i));
                // The name is a string_view and need not end in a null character, so its length is
                // passed along.
                ImGui::Text("%.*s", static_cast<int>(name.size()), name.data());
                ImGui::TableNextColumn();
                // The bar shows the stage's part of the sum of the stages: 2 ms out of 8 fill a
                // quarter. Until the first means arrive the sum is 0, and the test avoids dividing
                // by it.
                const float share = total > 0 ? static_cast<float>(stageMs_[i] / total) : 0.f;
                char label[32];
                std::snprintf(label, sizeof label, "%.3f ms", stageMs_[i]);
                ImGui::ProgressBar(share, ImVec2(-1, 0), label);
            }
            ImGui::EndTable();
        }
        const auto calls = presenter_.snapshot().drawCalls();
        ImGui::Text("objects %zu, drawn %zu in %zu calls", e.liveObjectCount(),
                    presenter_.snapshot().objects.size(), calls.instanced);
        ImGui::Text("scene %s, time %.1f s", rt_.scenes().activeSceneName().c_str(), e.time().time);
        if (auto* qm = game::QuestManager::ins) {
            const auto* q = qm->currentQuestReqs();
            // currentQuest counts from zero and is shown from one. Without requirements for the
            // quest the target reads 0.
            ImGui::Text("quest %d: %d of %d", qm->currentQuest + 1, qm->TargetsAchieved, q ? q->Targets : 0);
            if (q) ImGui::TextWrapped("%s", q->QuestObjective.c_str());
        } else {
            ImGui::TextUnformatted("no quest in this scene");
        }
        ImGui::Separator();
        // Lists the roots of the persistent scene as well as those of the active one.
        for (int scene : {Engine::kPersistentScene, e.activeSceneId()})
            for (GameObject* root : e.rootObjects(scene)) inspect(*root);
        ImGui::End();
        if (GameObject* go = selected_.get()) {
            ImGui::SetNextWindowPos(ImVec2(380, 10), ImGuiCond_FirstUseEver);
            ImGui::Begin("Object");
            ImGui::Text("%s", go->transform().path().c_str());
            const Vec3 p = go->transform().position();
            ImGui::Text("tag %s, layer %d, %s", go->tag().c_str(), go->layer(),
                        go->activeInHierarchy() ? "shown" : "hidden");
            ImGui::Text("position %.2f %.2f %.2f", p.x, p.y, p.z);
            bool active = go->activeSelf();
            // ImGui edits the local copy, and the live object is touched only in the frame where
            // the box is clicked.
            if (ImGui::Checkbox("active", &active)) go->setActive(active);
            // Each component with its designer fields as they stand now, read-only.
            for (const auto& c : go->components()) {
                bool on = c->enabled();
                // The "##on" boxes of the components share one label, so the component's address
                // sets their IDs apart. Each push needs its pop, also when the tree node is
                // closed.
                ImGui::PushID(c.get());
                if (ImGui::Checkbox("##on", &on)) c->setEnabled(on);
                ImGui::SameLine();
                if (ImGui::TreeNodeEx(c->type().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                    const auto fields = field_format::fieldValues(*c);
                    if (fields.empty()) ImGui::TextDisabled("no fields");
                    if (!fields.empty() &&
                        ImGui::BeginTable("fields", 2,
                                          ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) {
                        for (const auto& f : fields) {
                            ImGui::TableNextRow();
                            ImGui::TableNextColumn();
                            ImGui::TextUnformatted(f.name.c_str());
                            ImGui::TableNextColumn();
                            ImGui::TextWrapped("%s", f.value.c_str());
                        }
                        ImGui::EndTable();
                    }
                    ImGui::TreePop();
                }
                ImGui::PopID();
            }
            ImGui::End();
        }
    }

    // Draws one row of the object tree and goes down only into open nodes. The object's address
    // serves as the row's ID, so objects of the same name stay distinct.
    void inspect(GameObject& go) {
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
        if (go.transform().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
        if (selected_.get() == &go) flags |= ImGuiTreeNodeFlags_Selected;
        const bool open = ImGui::TreeNodeEx(static_cast<void*>(&go), flags, "%s%s", go.name().c_str(),
                                            go.activeSelf() ? "" : " (hidden)");
        // Asks about the item drawn last, so it has to come before the children are drawn.
        if (ImGui::IsItemClicked()) selected_ = &go;
        if (open) {
            for (GameObject* child : go.transform().children()) inspect(*child);
            ImGui::TreePop();
        }
    }

  private:
    Runtime& rt_;
    DesktopWindow& window_;
    GlRenderer& renderer_;
    Presenter& presenter_;
    int frameCap_;
    const DesktopOptions& desktop_;
    DeviceInput device_;
    std::string focus_;  // the path of the button the d-pad walked to
    bool pointerFreed_ = false;
    // Window pixels a press may wander before it is a drag (more on a high-density screen).
    static constexpr float kDragThreshold = 10;
    PressGesture gesture_;
    Clock::time_point last_{};
    Clock::time_point logicStart_{};
    bool started_ = false;
    bool leftHeld_ = false;
    // Starts at a place outside the window, so a first position inside it counts as a movement and
    // is passed on.
    float pointerX_ = -1, pointerY_ = -1;
    float frameDt_ = 0, logicMs_ = 0, renderMs_ = 0;
    DevOverlay overlay_;
    Ref<GameObject> selected_;
    FrameStages stages_;
    std::array<double, kFrameStageCount> stageMs_{};
    Clock::time_point stagesSince_ = Clock::now();
};

}  // namespace

int runDesktop(Runtime& runtime, const HeadlessOptions& options, const DesktopOptions& desktop,
               std::ostream& out, std::ostream& err) {
    // These locals are destroyed in reverse order, so the driver, presenter and renderer are gone
    // before the window they work with.
    DesktopWindow window;
    DesktopWindow::Options wo;
    wo.title = productName(runtime.content());
    wo.width = desktop.width;
    wo.height = desktop.height;
    wo.vsync = desktop.vsync;
    wo.hidden = desktop.hidden;
    std::string error;
    if (!window.open(wo, &error)) {
        err << "pawbound: " << error << "\n";
        return 2;
    }
    // Done before the presenter gets its size, so that it starts with the size the window has
    // after the switch.
    if (desktop.fullscreen) window.toggleFullscreen();
    GlRenderer renderer(runtime.content().root());
    if (!renderer.init(&error)) {
        err << "pawbound: " << error << "\n";
        return 2;
    }
    Presenter presenter(runtime.engine());
    presenter.setScreenSize(window.width(), window.height());
    // No sound output is no reason to refuse the game: it plays on, silent.
    OpenAlAudioDevice audio(runtime.engine());
    OpenAlAudioDevice::Options ao;
    ao.audioFolder = runtime.content().root() / "audio";
    if (!audio.open(ao, error)) runtime.engine().log().warning("sound: " + error + "; playing silent");
    WindowDriver driver(runtime, window, renderer, presenter, desktop);
    // Notifications that fall due while the game is open show on the desktop.
    DesktopNotifications notifier(wo.title);
    runtime.notifications().setPresenter(&notifier);
    const int rc = runHeadless(runtime, options, out, &driver);
    // The notifier lives only in this function while the runtime goes on, so the pointer to it is
    // taken back before returning.
    runtime.notifications().setPresenter(nullptr);
    return rc;
}

// The hidden 64 by 64 window is there for its graphics context; the picture's size comes from
// shot. Failing to set up or to write the file returns 2. Otherwise the run's own result is
// returned, and the picture is written even when that result is not zero.
int takeScreenshot(Runtime& runtime, const HeadlessOptions& options, const ScreenshotOptions& shot,
                   std::ostream& out, std::ostream& err) {
    DesktopWindow window;
    DesktopWindow::Options wo;
    wo.title = productName(runtime.content());
    wo.width = 64;
    wo.height = 64;
    wo.hidden = true;
    wo.vsync = false;
    std::string error;
    if (!window.open(wo, &error)) {
        err << "pawbound: no picture: " << error << " (run under xvfb-run on a machine without a desktop)\n";
        return 2;
    }
    GlRenderer renderer(runtime.content().root());
    if (!renderer.init(&error)) {
        err << "pawbound: no picture: " << error << "\n";
        return 2;
    }
    OffscreenTarget target(shot.width, shot.height);
    if (!target.complete()) {
        err << "pawbound: no picture: an off-screen target of " << shot.width << "x" << shot.height
            << " cannot be made\n";
        return 2;
    }
    Presenter presenter(runtime.engine());
    presenter.setScreenSize(shot.width, shot.height);
    // The picture is of a moment of the script, so it must not depend on how fast this machine's
    // frames outrun its downloads and file reads: each frame waits for the outside work in
    // flight, up to a budget for the whole run (something that never answers costs it once).
    struct AwaitWork : FrameDriver {
        Runtime& rt;
        std::chrono::steady_clock::duration budget = std::chrono::seconds(20);
        explicit AwaitWork(Runtime& r) : rt(r) {}
        bool beginFrame(float&) override {
            const auto start = std::chrono::steady_clock::now();
            const MainThreadQueue& queue = rt.engine().mainThreadQueue();
            // The wait ends when no outside work is left, when something is queued for the main
            // thread, which cannot be handled while this thread sleeps, or when the budget is used
            // up.
            while ((rt.web().inFlight() > 0 || queue.awaited() > 0) && queue.pending() == 0 &&
                   std::chrono::steady_clock::now() - start < budget)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // A wait of 3 s leaves 17 of the 20 for later frames. Taking the smaller value keeps
            // the budget from going below zero, and at zero the later frames no longer wait.
            budget -= std::min(budget, std::chrono::steady_clock::now() - start);
            return true;
        }
        void endFrame() override {}
    } awaitWork(runtime);
    const int rc = runHeadless(runtime, options, out, &awaitWork);
    // Captured after the run has returned, so the picture shows the state the last frame left
    // behind.
    presenter.capture();
    // Bound before rendering, so the picture lands in the off-screen target that read() then takes
    // the pixels from.
    target.bind();
    renderer.render(presenter.snapshot(), shot.width, shot.height);
    RgbaImage image{shot.width, shot.height, target.read()};
    if (!writePng(shot.out, image, &error)) {
        err << "pawbound: " << error << "\n";
        return 2;
    }
    return rc;
}

}  // namespace pb::app

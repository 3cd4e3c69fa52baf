#include "app/desktop_player.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <thread>

#include "game/quests/quest_manager.h"
#include "platform/core/frame_stages.h"
#include "platform/desktop/desktop_notifications.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/dev_overlay.h"
#include "platform/input/scripted_input_source.h"
#include "platform/render/opengl/gl_renderer.h"
#include "platform/formats/png_image.h"
#include "platform/render/presenter.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"

namespace pb::app {

std::string productName(const ContentLibrary& content) {
    const auto& s = content.settings();
    if (s.is_object() && s.contains("productName") && s["productName"].is_string()) {
        std::string name = s["productName"].get<std::string>();
        if (!name.empty() && name.size() <= 100) return name;
    }
    return "Pawbound";
}

bool clickAt(Engine& engine, const RenderSnapshot& snapshot, float x, float y) {
    const RenderWidget* w = snapshot.buttonAt(x, y);
    GameObject* go = w ? engine.find(w->path) : nullptr;
    Button* b = go ? go->getComponent<Button>() : nullptr;
    return b && b->press();
}

bool scrollAt(Engine& engine, const RenderSnapshot& snapshot, float x, float y, float dx, float dy) {
    const RenderWidget* w = snapshot.scrollViewAt(x, y);
    GameObject* go = w ? engine.find(w->path) : nullptr;
    ScrollRect* view = go ? go->getComponent<ScrollRect>() : nullptr;
    if (!view || !go->activeInHierarchy()) return false;
    // Pixels of movement as a share of what lies beyond the view; nothing beyond, nothing moves.
    const float nx = w->scrollX > 0 ? dx / w->scrollX : 0;
    const float ny = w->scrollY > 0 ? -dy / w->scrollY : 0;
    view->scrollBy(nx, ny);
    return true;
}

namespace {

using Clock = std::chrono::steady_clock;

// The window's side of the loop: events before a frame, the picture after it.
class WindowDriver : public FrameDriver {
  public:
    WindowDriver(Runtime& rt, DesktopWindow& window, GlRenderer& renderer, Presenter& presenter, int frameCap)
        : rt_(rt), window_(window), renderer_(renderer), presenter_(presenter), frameCap_(frameCap) {
        if (overlay_.init()) window_.eventFilter = [this](const void* e) { return overlay_.handleEvent(e); };
        rt_.engine().setFrameStages(&stages_);
    }
    ~WindowDriver() override { rt_.engine().setFrameStages(nullptr); }
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    bool beginFrame(float& dt) override {
        DesktopWindow::Events ev = window_.poll();
        if (ev.quit) return false;
        for (auto [x, y] : ev.clicks) click(x, y);
        // Dragging a list moves it with the pointer; the wheel moves it a step a notch.
        for (const auto& d : ev.drags) scrollAt(rt_.engine(), presenter_.snapshot(), d.x, d.y, -d.dx, -d.dy);
        for (const auto& wl : ev.wheels)
            scrollAt(rt_.engine(), presenter_.snapshot(), wl.x, wl.y, wl.dx * kWheelStep,
                     -wl.dy * kWheelStep);
        // The pointer drives what is dragged on screen (the care screen's items). Only what the
        // mouse changed is passed on, so a script's pointer lines keep working in the window.
        ScriptedInputSource& in = rt_.scriptedInput();
        if (ev.pointerX != pointerX_ || ev.pointerY != pointerY_) {
            in.movePointer({ev.pointerX, ev.pointerY, 0});
            pointerX_ = ev.pointerX;
            pointerY_ = ev.pointerY;
        }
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
            while (!window_.focused()) {
                window_.waitForEvent(100);
                if (window_.poll().quit) return false;
            }
            rt_.engine().log().event("resumed");
            last_ = Clock::now();
        }
        presenter_.setScreenSize(window_.width(), window_.height());
        const auto now = Clock::now();
        if (started_) dt = std::clamp(std::chrono::duration<float>(now - last_).count(), 1e-4f, 0.25f);
        started_ = true;
        last_ = now;
        frameDt_ = dt;
        logicStart_ = Clock::now();
        return true;
    }

    void endFrame() override {
        const auto rendered = Clock::now();
        logicMs_ = smooth(logicMs_, std::chrono::duration<float, std::milli>(rendered - logicStart_).count());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer_.render(presenter_.snapshot(), window_.width(), window_.height());
        overlay_.draw(frameDt_, window_.width(), window_.height(), [this] { panels(); });
        renderMs_ =
            smooth(renderMs_, std::chrono::duration<float, std::milli>(Clock::now() - rendered).count());
        // The stage table shows the means of the last half second, steady enough to read.
        if (std::chrono::duration<float>(rendered - stagesSince_).count() >= 0.5f || stages_.frames() > 120) {
            for (size_t i = 0; i < kFrameStageCount; ++i)
                stageMs_[i] = stages_.msPerFrame(static_cast<FrameStage>(i));
            stages_.reset();
            stagesSince_ = rendered;
        }
        window_.swap();
        if (frameCap_ > 0) {
            const auto due = last_ + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(1.0 / frameCap_));
            std::this_thread::sleep_until(due);
        }
    }

    void click(float x, float y) { clickAt(rt_.engine(), presenter_.snapshot(), x, y); }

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
                ImGui::Text("%.*s", static_cast<int>(name.size()), name.data());
                ImGui::TableNextColumn();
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
            ImGui::Text("quest %d: %d of %d", qm->currentQuest + 1, qm->TargetsAchieved, q ? q->Targets : 0);
            if (q) ImGui::TextWrapped("%s", q->QuestObjective.c_str());
        } else {
            ImGui::TextUnformatted("no quest in this scene");
        }
        ImGui::Separator();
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
            if (ImGui::Checkbox("active", &active)) go->setActive(active);
            for (const auto& c : go->components()) {
                bool on = c->enabled();
                ImGui::PushID(c.get());
                if (ImGui::Checkbox(c->type().name.c_str(), &on)) c->setEnabled(on);
                ImGui::PopID();
            }
            ImGui::End();
        }
    }

    void inspect(GameObject& go) {
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
        if (go.transform().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
        if (selected_.get() == &go) flags |= ImGuiTreeNodeFlags_Selected;
        const bool open = ImGui::TreeNodeEx(static_cast<void*>(&go), flags, "%s%s", go.name().c_str(),
                                            go.activeSelf() ? "" : " (hidden)");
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
    Clock::time_point last_{};
    Clock::time_point logicStart_{};
    bool started_ = false;
    bool leftHeld_ = false;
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
    if (desktop.fullscreen) window.toggleFullscreen();
    GlRenderer renderer(runtime.content().root());
    if (!renderer.init(&error)) {
        err << "pawbound: " << error << "\n";
        return 2;
    }
    Presenter presenter(runtime.engine());
    presenter.setScreenSize(window.width(), window.height());
    WindowDriver driver(runtime, window, renderer, presenter, desktop.frameCap);
    // Notifications that fall due while the game is open show on the desktop.
    DesktopNotifications notifier(wo.title);
    runtime.notifications().setPresenter(&notifier);
    const int rc = runHeadless(runtime, options, out, &driver);
    runtime.notifications().setPresenter(nullptr);
    return rc;
}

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
    const int rc = runHeadless(runtime, options, out);
    presenter.capture();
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

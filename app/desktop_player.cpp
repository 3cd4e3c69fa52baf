#include "app/desktop_player.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <thread>

#include "game/quests/quest_manager.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/dev_overlay.h"
#include "platform/desktop/openal_audio_device.h"
#include "platform/render/opengl/gl_renderer.h"
#include "platform/render/opengl/png_file.h"
#include "platform/render/presenter.h"
#include "platform/ui/button.h"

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

namespace {

using Clock = std::chrono::steady_clock;

// The window's side of the loop: events before a frame, the picture after it.
class WindowDriver : public FrameDriver {
  public:
    WindowDriver(Runtime& rt, DesktopWindow& window, GlRenderer& renderer, Presenter& presenter, int frameCap)
        : rt_(rt), window_(window), renderer_(renderer), presenter_(presenter), frameCap_(frameCap) {
        if (overlay_.init()) window_.eventFilter = [this](const void* e) { return overlay_.handleEvent(e); };
    }

    bool beginFrame(float& dt) override {
        DesktopWindow::Events ev = window_.poll();
        if (ev.quit) return false;
        for (auto [x, y] : ev.clicks) click(x, y);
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
            for (const auto& c : go->components())
                ImGui::BulletText("%s%s", c->type().name.c_str(), c->enabled() ? "" : " (disabled)");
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
    float frameDt_ = 0, logicMs_ = 0, renderMs_ = 0;
    DevOverlay overlay_;
    Ref<GameObject> selected_;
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
    // No sound output is no reason to refuse the game: it plays on, silent.
    OpenAlAudioDevice audio(runtime.engine());
    OpenAlAudioDevice::Options ao;
    ao.audioFolder = runtime.content().root() / "audio";
    if (!audio.open(ao, error)) runtime.engine().log().warning("sound: " + error + "; playing silent");
    WindowDriver driver(runtime, window, renderer, presenter, desktop.frameCap);
    return runHeadless(runtime, options, out, &driver);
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

#include "app/desktop_player.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <thread>

#include "platform/desktop/desktop_window.h"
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
        : rt_(rt), window_(window), renderer_(renderer), presenter_(presenter), frameCap_(frameCap) {}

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
        return true;
    }

    void endFrame() override {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer_.render(presenter_.snapshot(), window_.width(), window_.height());
        window_.swap();
        if (frameCap_ > 0) {
            const auto due = last_ + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(1.0 / frameCap_));
            std::this_thread::sleep_until(due);
        }
    }

    void click(float x, float y) { clickAt(rt_.engine(), presenter_.snapshot(), x, y); }

  private:
    Runtime& rt_;
    DesktopWindow& window_;
    GlRenderer& renderer_;
    Presenter& presenter_;
    int frameCap_;
    Clock::time_point last_{};
    bool started_ = false;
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

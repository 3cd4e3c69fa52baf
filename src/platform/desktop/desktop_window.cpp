/*
 * Opens an SDL window with an OpenGL context, turns SDL's event queue into one Events record per
 * poll, and offers a separate framebuffer whose picture can be read back. open() must succeed
 * before the other window methods are used, as they pass window_ straight to SDL. poll() drains
 * the queue through handle(), which offers events to the callbacks and updates the focus state
 * that lasts between polls. Positions pass from window units to drawable pixels on the way out.
 * OffscreenTarget needs a current OpenGL context from construction to destruction.
 */
#include "platform/desktop/desktop_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pb {

bool DesktopWindow::displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as missing. Testing the names first avoids starting
    // SDL video where there is no display.
    if (!(x && *x) && !(w && *w)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // SDL counts starts of a subsystem, so this undoes only the start above and leaves a window
    // that is already open alone.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

DesktopWindow::~DesktopWindow() {
    // Released in reverse order of creation: the context belongs to the window, and the window to
    // the video subsystem. Each test also covers an open() that stopped half-way.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DesktopWindow::open(const Options& o, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why + ": " + SDL_GetError();
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display to open a window on");
    // Recorded at once, so the destructor balances the start even if a later step fails.
    videoStarted_ = true;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // Sizes outside the range are pulled in, not refused: a width of 0 opens at 64 and 20000 at
    // 16384.
    const int w = std::clamp(o.width, 64, 16384), h = std::clamp(o.height, 64, 16384);
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) return fail("the window could not be opened");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail("no OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // Adaptive vsync where the driver has it, else plain vsync; a frame cap still applies.
    if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    focused_ = true;
    return true;
}

void DesktopWindow::handle(const void* raw, Events& out) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    // Quit and window events bypass the filter, so it can't swallow a close or a focus change. For
    // other events, a true result ends the handling here: neither onEvent nor the switch sees
    // them.
    if (e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT && eventFilter && eventFilter(raw)) return;
    if (onEvent) onEvent(raw);
    switch (e.type) {
        case SDL_QUIT:
            out.quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
            // One resize may send both events; setting a flag makes the second harmless.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                out.resized = true;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.quit = true;
            break;
        case SDL_KEYDOWN:
            // Key repeats are skipped, or holding F11 would keep flipping the mode.
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                const auto [x, y] =
                    toDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                using K = Events::Pointer::Kind;
                out.pointer.push_back({{x, y, 0, 0}, e.type == SDL_MOUSEBUTTONDOWN ? K::Down : K::Up});
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion without the left button is dropped here; poll() still reports where the
            // pointer is.
            if (e.motion.state & SDL_BUTTON_LMASK) {
                const auto [x, y] =
                    toDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                // The conversion is a pure scale with no offset, so it suits distances as well as
                // positions.
                const auto [dx, dy] =
                    toDrawable(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
                out.pointer.push_back({{x, y, dx, dy}, Events::Pointer::Kind::Move});
            }
            break;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            // The position is asked of SDL's mouse state, not taken from the wheel event.
            SDL_GetMouseState(&mx, &my);
            const auto [x, y] = toDrawable(static_cast<float>(mx), static_cast<float>(my));
            // With a flipped direction SDL reports the opposite sign; multiplying by -1 gives the
            // same meaning on every set-up.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            out.wheels.push_back(
                {x, y, static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
            break;
        }
        default:
            break;
    }
}

std::pair<float, float> DesktopWindow::toDrawable(float x, float y) const {
    // Window coordinates to drawable pixels (they differ on high-density screens).
    int ww = 1, wh = 1;
    // With a window 1280 wide and a drawable 2560 wide, x = 100 becomes 200. The floor of 1 keeps
    // a zero size from dividing.
    SDL_GetWindowSize(window_, &ww, &wh);
    return {x * static_cast<float>(width()) / static_cast<float>(std::max(ww, 1)),
            y * static_cast<float>(height()) / static_cast<float>(std::max(wh, 1))};
}

DesktopWindow::Events DesktopWindow::poll() {
    Events out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(&e, out);
    int x = 0, y = 0, ww = 1, wh = 1;
    // Read after the queue is drained, so this is the state after the events just handled.
    const Uint32 buttons = SDL_GetMouseState(&x, &y);
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = static_cast<float>(width()) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(height()) / static_cast<float>(std::max(wh, 1));
    out.pointerX = static_cast<float>(x) * sx;
    // Flipped to count from the bottom, unlike the positions in the event lists: at a height of
    // 1440 and a scale of 2, y = 100 gives 1440 - 200 = 1240.
    out.pointerY = static_cast<float>(height()) - static_cast<float>(y) * sy;
    out.leftHeld = (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
    return out;
}

void DesktopWindow::waitForEvent(int ms) {
    // With a null event SDL leaves what arrived in the queue, so the next poll() still handles it.
    SDL_WaitEventTimeout(nullptr, ms);
}

void DesktopWindow::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    // The desktop variant keeps the screen's current resolution instead of switching the video
    // mode.
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void DesktopWindow::setSize(int w, int h) {
    // The same minimum as in open(), but without its upper limit.
    SDL_SetWindowSize(window_, std::max(w, 64), std::max(h, 64));
}

float DesktopWindow::pixelsPerUnit() const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Taken from the widths alone.
    return static_cast<float>(width()) / static_cast<float>(std::max(ww, 1));
}

void DesktopWindow::setRelativePointer(bool on) {
    // SDL holds the state, so it is compared first and a repeated request changes nothing.
    if (relativePointer() != on) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

bool DesktopWindow::relativePointer() const {
    return SDL_GetRelativeMouseMode() == SDL_TRUE;
}

int DesktopWindow::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // At least 1, so callers can divide by it.
    return std::max(w, 1);
}

int DesktopWindow::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return std::max(h, 1);
}

void DesktopWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

// Colour and depth live in renderbuffers, which can be drawn to and read back but not sampled as
// textures. Completeness has to be checked while the framebuffer is still bound; afterwards the
// window's own framebuffer 0 is bound again.
OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

OffscreenTarget::~OffscreenTarget() {
    // Has to run while the context is still current, so the target must go before the window.
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
}

void OffscreenTarget::bind() const {
    // Only the binding changes; the viewport is left to the caller.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

std::vector<unsigned char> OffscreenTarget::read() const {
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<unsigned char> px(row * static_cast<size_t>(height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // Rows must be packed tightly to fit px. An alignment of 8 left by other code would pad a
    // 3-pixel row from 12 bytes to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // OpenGL reads from the bottom row up.
    std::vector<unsigned char> flipped(px.size());
    // With a height of 3, row 0 is copied from row 2, row 1 from itself and row 2 from row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * row], &px[static_cast<size_t>(height_ - 1 - y) * row],
                    row);
    // Every fourth byte is alpha. Blending can leave it below 255, which would make the saved
    // picture partly see-through.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return flipped;
}

}  // namespace pb

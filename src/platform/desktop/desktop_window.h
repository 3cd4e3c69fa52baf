#pragma once
// The game's window on a Linux desktop (SDL2) with an OpenGL 3.3 core context. It handles what
// belongs to the window itself: F11 toggles fullscreen, a lost focus is reported so play can
// pause, a resize changes drawableSize. The left button's downs, moves while held and ups (a
// finger's too, as SDL passes touches on as the mouse), and wheel turns are handed out in
// drawable pixels from the top left.
// Headless runs never open one.
#include <functional>
#include <string>
#include <vector>

struct SDL_Window;

namespace pb {

class DesktopWindow {
  public:
    struct Options {
        std::string title = "Pawbound";
        int width = 1280;
        int height = 720;
        bool hidden = false;  // off-screen work: screenshots, tests
        bool vsync = true;
        bool resizable = true;
    };
    struct Events {
        bool quit = false;
        bool resized = false;
        struct Move {
            float x, y;    // where the pointer is
            float dx, dy;  // drags: pixels moved (y down); wheels: notches turned (y away from you)
        };
        std::vector<Move> wheels;
        // The left button in the order it happened: down, moves while held (with dx, dy), up.
        struct Pointer : Move {
            enum class Kind { Down, Move, Up } kind;
        };
        std::vector<Pointer> pointer;
        // Where the pointer is, in drawable pixels from the bottom left, and whether the left
        // button is held, as the input layer reads them.
        float pointerX = 0, pointerY = 0;
        bool leftHeld = false;
    };

    // Sees every event first (a const SDL_Event*); an event it returns true for is the filter's
    // alone (the developer overlay takes its keys and the clicks on its windows).
    std::function<bool(const void*)> eventFilter;
    // Then every event the filter left (keys, mouse, game controllers) goes here, in order.
    std::function<void(const void*)> onEvent;

    // A display is named (DISPLAY or WAYLAND_DISPLAY) and SDL's video starts on it.
    static bool displayAvailable();

    DesktopWindow() = default;
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // False with `error` saying why (no display, no OpenGL 3.3 core context).
    bool open(const Options& options, std::string* error);
    Events poll();
    // Sleeps until an event arrives or `ms` pass; for a paused game that should not spin.
    void waitForEvent(int ms);
    bool focused() const { return focused_; }
    bool fullscreen() const { return fullscreen_; }
    void toggleFullscreen();
    void setSize(int width, int height);
    // Drawable pixels per window unit (above 1 on high-density screens).
    float pixelsPerUnit() const;
    // The game wants the pointer held: the mouse then moves the camera, not a cursor.
    void setRelativePointer(bool on);
    bool relativePointer() const;
    int width() const;
    int height() const;
    void swap();
    SDL_Window* handle() const { return window_; }

  private:
    void handle(const void* event, Events& out);
    std::pair<float, float> toDrawable(float x, float y) const;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool focused_ = true;
    bool fullscreen_ = false;
    bool videoStarted_ = false;
};

// A framebuffer of its own, for pictures that never reach the screen.
class OffscreenTarget {
  public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    bool complete() const { return complete_; }
    void bind() const;
    // RGBA rows from the top.
    std::vector<unsigned char> read() const;
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_, height_;
    bool complete_ = false;
};

}  // namespace pb

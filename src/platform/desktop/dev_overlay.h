#pragma once
// The developer overlay (F1): Dear ImGui windows over the game, drawn with our own small OpenGL
// back end and fed by the window's mouse. What the panels show is the caller's: it passes a
// function that makes the ImGui calls between beginFrame and render. While the overlay is shown
// it takes the clicks that land on its windows, so they do not press the game's buttons.
#include <functional>

namespace pb {

class DevOverlay {
  public:
    DevOverlay();
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // Needs the window's current OpenGL context; false when the shaders do not build.
    bool init();
    bool shown() const { return shown_; }
    void toggle() { shown_ = !shown_; }
    // An SDL event of the window (passed as const SDL_Event*). True when the overlay used it.
    bool handleEvent(const void* sdlEvent);
    // Builds and draws one frame of the overlay into the bound framebuffer, when shown.
    void draw(float dt, int width, int height, const std::function<void()>& panels);
    // True while the pointer is over an overlay window.
    bool wantsMouse() const;

  private:
    void* context_ = nullptr;  // ImGuiContext
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, font_ = 0;
    bool shown_ = false;
};

}  // namespace pb

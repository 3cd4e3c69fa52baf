#pragma once
// Where a frame's time goes, stage by stage of the frame order (engine.h), summed over frames.
// A benchmark or a developer overlay hands one to Engine::setFrameStages and reads it later;
// without one the frame reads no clock at all.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pb {

enum class FrameStage : uint8_t {
    Input,  // time, the dispatch lists, FrameSystem::beginFrame, the main-thread queue
    Start,
    FixedSteps,  // FixedUpdate and the physics steps with their events
    Update,
    Sequences,
    AnimationNavigation,
    LateUpdate,
    Draw,
    Present,     // the render snapshot
    EndOfFrame,  // destroys and the scene load
};
inline constexpr size_t kFrameStageCount = 10;

constexpr std::string_view frameStageName(FrameStage s) {
    constexpr std::array<std::string_view, kFrameStageCount> names{
        "input", "start", "fixed", "update", "sequences", "anim_nav", "late_update", "draw", "present", "end_of_frame"};
    return names[static_cast<size_t>(s)];
}

class FrameStages {
  public:
    using Clock = std::chrono::steady_clock;

    void reset() {
        seconds_.fill(0);
        frames_ = 0;
    }
    uint64_t frames() const { return frames_; }
    double seconds(FrameStage s) const { return seconds_[static_cast<size_t>(s)]; }
    // Mean milliseconds per frame in a stage; 0 before the first frame.
    double msPerFrame(FrameStage s) const {
        return frames_ ? seconds(s) * 1e3 / static_cast<double>(frames_) : 0;
    }

    // Called by the engine: at the start of a frame, then as each stage ends.
    void beginFrame() {
        ++frames_;
        last_ = Clock::now();
    }
    void endStage(FrameStage s) {
        const Clock::time_point now = Clock::now();
        seconds_[static_cast<size_t>(s)] += std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }

  private:
    std::array<double, kFrameStageCount> seconds_{};
    uint64_t frames_ = 0;
    Clock::time_point last_;
};

}  // namespace pb

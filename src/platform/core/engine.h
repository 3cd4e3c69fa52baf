#pragma once
// The world: every live object, the frame loop, time, random, log, sequences and the services
// (physics, input, storage, scene manager) that plug into the frame.
//
// One frame, in this order (the only place it is written down):
//   1. time advances; components enabled since the last frame join the dispatch lists
//   2. input                                   (FrameSystem::beginFrame)
//      then the main-thread queue: log lines of other threads, then the calls they posted
//      (results of worker threads, completions that sequences wait for)
//   3. pending Start calls, so a component's first FixedUpdate finds it prepared
//   4. fixed steps, each: FixedUpdate, physics step with its trigger and collision events
//                                              (FrameSystem::physicsStep); at most
//      Time::maximumDeltaTime of them a frame, the rest of the scaled time dropped; the poses
//      of fixed-step movers before and after each step (FixedPoses)
//   5. Update
//   6. sequences whose wait is over resume
//   7. animation and navigation                (AnimationUpdate, FrameSystem::animate)
//   8. LateUpdate
//   9. draw                                    (OnGUI, into the immediate-mode draw list)
//  10. present: the render snapshot, with world poses computed now and fixed-step movers blended
//      by Time::fixedInterpolation           (FrameSystem::present)
//  11. end of frame: deferred and due delayed destroys, then the last requested scene load
//                                              (FrameSystem::endOfFrame)
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/completion.h"
#include "platform/core/fixed_poses.h"
#include "platform/core/frame_stages.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/sequence.h"
#include "platform/core/time.h"

namespace pb {

// A service that takes part in the frame: it overrides the step of each phase it joins.
class FrameSystem {
  public:
    virtual ~FrameSystem() = default;
    virtual void beginFrame() {}               // FramePhase::Input
    virtual void physicsStep(float /*dt*/) {}  // FramePhase::FixedStep
    virtual void animate() {}                  // FramePhase::Animate
    // Reads the world and changes nothing in it.
    virtual void present() {}     // FramePhase::Present
    virtual void endOfFrame() {}  // FramePhase::EndOfFrame
};

enum class FramePhase { Input, FixedStep, Animate, Present, EndOfFrame };
inline constexpr int kFramePhases = 5;

// Where a service runs: its phase, and its place in the phase (lowest first).
struct FrameSlot {
    FramePhase phase;
    int order;
};

// Every service's slot, so the order within a step is read here and not from the order in
// which services happen to be constructed.
namespace frame_slots {
inline constexpr FrameSlot kInput{FramePhase::Input, 0};
// The presenter hands the screen size to cameras and the draw list after input.
inline constexpr FrameSlot kScreenSize{FramePhase::Input, 1};
// Pointer presses on 2D colliders, once the input and the cameras' screen size are this frame's.
inline constexpr FrameSlot kPointer2D{FramePhase::Input, 2};
// Simulated ad networks: loads end, shown ads count down, their callbacks run.
inline constexpr FrameSlot kAds{FramePhase::Input, 3};
inline constexpr FrameSlot kPhysics{FramePhase::FixedStep, 0};
// The 2D world steps after the 3D one; the two share no bodies.
inline constexpr FrameSlot kPhysics2D{FramePhase::FixedStep, 1};
inline constexpr FrameSlot kNavigation{FramePhase::Animate, 0};
inline constexpr FrameSlot kPresent{FramePhase::Present, 0};
// The audio device reads where sources and the listener are once the frame has moved them.
inline constexpr FrameSlot kAudio{FramePhase::Present, 1};
inline constexpr FrameSlot kSceneLoad{FramePhase::EndOfFrame, 0};
// After the scene load, so an upload never starts in a frame that tears the world down.
inline constexpr FrameSlot kAnalytics{FramePhase::EndOfFrame, 10};
inline constexpr FrameSlot kNotifications{FramePhase::EndOfFrame, 11};
}  // namespace frame_slots

// What game code may ask of the scene manager; implemented in the scene layer.
class SceneControl {
  public:
    virtual ~SceneControl() = default;
    // Takes effect at the end of the frame; the last request of a frame wins.
    virtual void loadScene(const std::string& name) = 0;
    virtual void loadScene(int buildIndex) = 0;
    virtual void reloadActiveScene() = 0;
    virtual std::string activeSceneName() const = 0;
};

class Engine {
  public:
    explicit Engine(uint64_t seed = 1);
    // Destroys every object with its OnDisable and OnDestroy, after withdrawing all services.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    FixedPoses& fixedPoses() { return fixedPoses_; }
    const FixedPoses& fixedPoses() const { return fixedPoses_; }

    // Service locator: null when a world runs without that service. Components ask on their
    // frame paths, so a service is found by a small id per class, not by hashing its type name.
    template <class S>
    S* service() const {
        const size_t id = serviceId<S>();
        return id < services_.size() ? static_cast<S*>(services_[id]) : nullptr;
    }
    template <class S>
    void setService(S* s) {
        const size_t id = serviceId<S>();
        if (id >= services_.size()) services_.resize(id + 1, nullptr);
        services_[id] = s;
    }
    // A service joins one phase per call. Two kinds of service in the same slot would again run
    // in construction order, so that is refused (std::logic_error); two instances of one kind
    // (a test with two navigation worlds) may share it.
    void addSystem(FrameSystem* system, FrameSlot slot);
    // Leaves every phase it joined.
    void removeSystem(FrameSystem* system);

    // --- threads ---
    // What worker threads post runs on the main thread in the frame's main-thread queue step.
    MainThreadQueue& mainThreadQueue() { return *mainThreadQueue_; }
    // For services whose workers may outlive the world: a post to a queue that is gone is dropped.
    std::weak_ptr<MainThreadQueue> mainThreadQueueRef() const { return mainThreadQueue_; }
    // Any thread.
    void postToMainThread(std::function<void()> call) { mainThreadQueue_->post(std::move(call)); }
    // An outside result that a sequence can co_await; a worker completes it.
    template <class T>
    Completion<T> completion() {
        return Completion<T>(mainThreadQueue_);
    }
    SceneControl* scenes() const { return service<SceneControl>(); }

    // --- objects ---
    // A live object in the active scene, at the root or under `parent`.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Objects of a batch (scene load, template, copy) exist but are neither indexed nor dispatched
    // until goLive. A batch that fails validation is dropped with discardBatch: no hook ran.
    GameObject& createDetached(std::string name, GameObject* parent, int sceneId);
    void goLive(const std::vector<GameObject*>& roots);
    void discardBatch(const std::vector<GameObject*>& roots);
    // A copy of a live object and its children with every designer field; references inside the
    // copied hierarchy point into the copy.
    GameObject& instantiate(GameObject& original, Transform* parent = nullptr);
    GameObject& instantiate(GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    // The same copy as a batch that is not live yet (goLive, or discardBatch), made in scene
    // `sceneId` or under `parent`. The original may belong to another world, such as the
    // scene loader's world of template prototypes; it is only read.
    GameObject& copyDetached(const GameObject& original, GameObject* parent, int sceneId);
    // Deferred to the end of the frame, or to the end of the first frame `delay` seconds of
    // scaled time from now.
    void destroy(Object& object, float delay = 0);
    // At once. Only where the design needs it; never on an object whose hook is running.
    void destroyImmediate(Object& object);
    void dontDestroyOnLoad(GameObject& object);

    int activeSceneId() const { return activeSceneId_; }
    int beginScene();  // a new scene id, which becomes the active one
    void setActiveScene(int sceneId) { activeSceneId_ = sceneId; }
    void unloadScene(int sceneId);
    std::vector<GameObject*> rootObjects(int sceneId) const;
    static constexpr int kPersistentScene = 0;

    // --- find (indexed; active objects only unless asked) ---
    // By name, or by path "Parent/Child" (a leading '/' anchors at a root).
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    size_t countWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachOfType(typeInfoOf<T>(), includeInactive, [&](Component* c) {
            found = static_cast<T*>(c);
            return false;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachOfType(typeInfoOf<T>(), includeInactive, [&](Component* c) {
            out.push_back(static_cast<T*>(c));
            return true;
        });
        return out;
    }

    // --- messages ---
    // Calls the operation on every component of `target` that has it; false when none has.
    bool sendMessage(GameObject& target, const std::string& op, const Value& arg = {});

    // --- frame ---
    // One frame of `dt` seconds of real time. A timed wait, a delayed destroy and a fixed step
    // fall due on the first frame whose clock reaches their time (see reachSlack in time.h), at
    // any step, constant or not.
    void frame(double dt);
    // Runs frames of `dt` until `seconds` of unscaled time have passed.
    void run(double seconds, double dt);
    // Frames add their time per stage to `stages` until it is set back to null (the default).
    void setFrameStages(FrameStages* stages) { stages_ = stages; }

    // --- sequences ---
    SequenceId startSequence(Component& owner, Sequence sequence);
    void stopSequence(SequenceId id);
    void stopAllSequences(Component& owner);
    size_t runningSequences() const;

    size_t liveObjectCount() const { return owned_.size(); }
    // Moves on with every transform change, so a service mirroring poses (physics) can skip
    // re-reading an unchanged world before each query.
    uint64_t transformChanges() const { return transformChanges_; }
    // Once a service asks for it, the engine notes each object whose transform is set or
    // re-parented (not its descendants, which move with it). takeMovedObjects hands over the live
    // ones noted since the last take, and false when more were noted than the note keeps: then
    // read every pose.
    void trackMovedObjects() { trackMoves_ = true; }
    bool takeMovedObjects(std::vector<GameObject*>& out);
    static constexpr size_t kMovedNoteLimit = 4096;

  private:
    friend class Component;
    friend class GameObject;
    friend class Transform;
    class HookList;
    struct Delayed {
        ObjectTable::Handle handle;
        double due;
        double span;
    };
    struct SeqEntry {
        Sequence::Handle handle;
        Component* owner;
        ObjectTable::Handle ownerHandle;
        SequenceId id;
        WaitKind kind;
        double due;
        double span;  // the seconds waited, which scale the slack of the due time
        uint64_t suspendedFrame;
        bool cancelled;
        bool running;
    };

    void noteMoved(const GameObject& go) {
        if (!trackMoves_) return;
        if (moved_.size() < kMovedNoteLimit)
            moved_.push_back(go.handle_);
        else
            movedOverflow_ = true;
    }
    void registerObject(Object& o);
    void indexObject(GameObject& go);
    void unindexObject(GameObject& go);
    void activateTree(GameObject& go);
    void activateComponent(Component& c);
    void deactivateComponent(Component& c, bool objectInactive);
    void onActiveChanged(GameObject& go, bool nowActive);
    void onNameChanged(GameObject& go, const std::string& oldName);
    void onTagChanged(GameObject& go, const std::string& oldTag);
    void onParentChanged(GameObject& go, GameObject* oldParent);
    void addToRoots(GameObject& go);
    void removeFromRoots(GameObject& go);
    void destroyObjectNow(GameObject& go);
    void releaseOwned(const std::vector<GameObject*>& objects);
    void destroyComponentNow(Component& c);
    void releaseComponent(Component& c);
    void flushDestroys();
    void dispatch(Hook hook);
    void runStarts();
    void resumeSequences();
    void suspendBookkeeping(size_t index);
    void cancelEntry(SeqEntry& e);
    bool forEachOfType(const TypeInfo& type, bool includeInactive,
                       const std::function<bool(Component*)>& fn) const;
    void copyHierarchy(const GameObject& src, GameObject* parent, int sceneId,
                       std::vector<std::pair<const GameObject*, GameObject*>>& map);

    Time time_;
    Random random_;
    Log log_;
    ObjectTable table_;
    FixedPoses fixedPoses_;
    static size_t nextServiceId();
    template <class S>
    static size_t serviceId() {
        static const size_t id = nextServiceId();
        return id;
    }
    std::vector<void*> services_;
    struct SlotEntry {
        int order;
        FrameSystem* system;
    };
    std::vector<SlotEntry> phases_[kFramePhases];
    std::shared_ptr<MainThreadQueue> mainThreadQueue_ = std::make_shared<MainThreadQueue>();
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
    std::unordered_map<uint32_t, std::vector<Component*>> byType_;
    std::vector<GameObject*> roots_;
    std::unique_ptr<HookList[]> hooks_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<ObjectTable::Handle> destroyQueue_;
    std::vector<Delayed> delayed_;
    std::vector<SeqEntry> sequences_;
    SequenceId nextSequenceId_ = 1;
    double fixedAccumulator_ = 0;
    double scaledStep_ = 0;  // this frame's steps in double precision
    double unscaledStep_ = 0;
    uint64_t transformChanges_ = 0;
    FrameStages* stages_ = nullptr;
    std::vector<ObjectTable::Handle> moved_;
    bool trackMoves_ = false;
    bool movedOverflow_ = false;
    int activeSceneId_ = 1;
    int nextSceneId_ = 2;
    int busy_ = 0;  // sequences are resuming; entries are compacted only when 0
};

}  // namespace pb

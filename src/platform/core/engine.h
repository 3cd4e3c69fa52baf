#pragma once
// The world: every live object, the frame loop, time, random, log, sequences and the services
// (physics, input, storage, scene manager) that plug into the frame.
//
// One frame, in this order (the only place it is written down):
//   1. time advances; components enabled since the last frame join the dispatch lists
//   2. input                                   (FrameSystem::beginFrame)
//   3. fixed steps, each: FixedUpdate, physics step with its trigger and collision events
//                                              (FrameSystem::physicsStep); at most
//      Time::maximumDeltaTime of them a frame, the rest of the scaled time dropped; the poses
//      of fixed-step movers before and after each step (FixedPoses)
//   4. pending Start calls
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

#include "platform/core/fixed_poses.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/sequence.h"
#include "platform/core/time.h"

namespace pb {

// A service that takes part in the frame. Every step is optional.
class FrameSystem {
  public:
    virtual ~FrameSystem() = default;
    virtual void beginFrame() {}
    virtual void physicsStep(float /*dt*/) {}
    virtual void animate() {}
    // Reads the world and changes nothing in it.
    virtual void present() {}
    virtual void endOfFrame() {}
};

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

    // Service locator: null when a world runs without that service.
    template <class S>
    S* service() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second);
    }
    template <class S>
    void setService(S* s) {
        services_[std::type_index(typeid(S))] = s;
    }
    void addSystem(FrameSystem* system) { systems_.push_back(system); }
    void removeSystem(FrameSystem* system);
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
    void frame(float dt);
    // Runs frames of `dt` until `seconds` of unscaled time have passed.
    void run(float seconds, float dt);

    // --- sequences ---
    SequenceId startSequence(Component& owner, Sequence sequence);
    void stopSequence(SequenceId id);
    void stopAllSequences(Component& owner);
    size_t runningSequences() const;

    size_t liveObjectCount() const { return owned_.size(); }
    // Moves on with every transform change, so a service mirroring poses (physics) can skip
    // re-reading an unchanged world before each query.
    uint64_t transformChanges() const { return transformChanges_; }

  private:
    friend class Component;
    friend class GameObject;
    friend class Transform;
    class HookList;
    struct Delayed {
        ObjectTable::Handle handle;
        double due;
    };
    struct SeqEntry {
        Sequence::Handle handle;
        Component* owner;
        ObjectTable::Handle ownerHandle;
        SequenceId id;
        WaitKind kind;
        double due;
        uint64_t suspendedFrame;
        bool cancelled;
        bool running;
    };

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
    void copyHierarchy(GameObject& src, GameObject* parent,
                       std::vector<std::pair<GameObject*, GameObject*>>& map);

    Time time_;
    Random random_;
    Log log_;
    ObjectTable table_;
    FixedPoses fixedPoses_;
    std::unordered_map<std::type_index, void*> services_;
    std::vector<FrameSystem*> systems_;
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
    uint64_t transformChanges_ = 0;
    int activeSceneId_ = 1;
    int nextSceneId_ = 2;
    int busy_ = 0;  // sequences are resuming; entries are compacted only when 0
};

}  // namespace pb

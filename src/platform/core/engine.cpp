/*
 * Owns the game objects of a run and drives them frame by frame. createDetached builds objects
 * that no lookup finds yet, goLive indexes a batch and wakes it, and frame runs the fixed steps,
 * starts, updates, sequences and presentation before flushDestroys takes out what was marked.
 * Queues and timers keep handles into table_ instead of pointers, so one that outlives its target
 * finds null. Hook lists leave holes and sequences_ is swept only while busy_ is zero, which keeps
 * indices valid during a loop. Index buckets remove by swapping, so their members store their own
 * positions.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace pb {

// Components of one hook. Removal leaves a hole that dispatch skips; holes are compacted and
// components added since the last frame are appended at the start of the next frame, so the
// list never changes under a running loop.
class Engine::HookList {
  public:
    void add(Component& c, unsigned h) {
        c.hookPending_[h] = true;
        pending_.push_back(&c);
    }
    // The slot and the flag say which list holds the component, so pending_ is searched only when
    // the component is in it. One turned off and on again within a frame leaves a hole and goes to
    // the end of the order.
    void remove(Component& c, unsigned h) {
        if (c.hookSlot_[h] >= 0) {
            items_[static_cast<size_t>(c.hookSlot_[h])] = nullptr;
            c.hookSlot_[h] = -1;
            holes_ = true;
        }
        if (c.hookPending_[h]) {
            c.hookPending_[h] = false;
            pending_.erase(std::find(pending_.begin(), pending_.end(), &c));
        }
    }
    // Survivors keep their order and get new slots before the newcomers are appended: [A, hole, C]
    // with D pending becomes [A, C, D] with slots 0, 1 and 2. It must not run inside each, which
    // walks items_ by position.
    void flush(unsigned h) {
        if (holes_) {
            size_t out = 0;
            for (Component* c : items_)
                if (c) {
                    c->hookSlot_[h] = static_cast<int32_t>(out);
                    items_[out++] = c;
                }
            items_.resize(out);
            holes_ = false;
        }
        for (Component* c : pending_) {
            c->hookPending_[h] = false;
            c->hookSlot_[h] = static_cast<int32_t>(items_.size());
            items_.push_back(c);
        }
        pending_.clear();
    }
    template <class F>
    void each(F&& f) {
        const size_t n = items_.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = items_[i]) f(c);
    }

  private:
    std::vector<Component*> items_;
    std::vector<Component*> pending_;
    bool holes_ = false;
};

Engine::Engine(uint64_t seed) : random_(seed), hooks_(new HookList[kListedHooks]) {
    // The log is given a function rather than a number, so each call reads the unscaled time of
    // that moment.
    log_.setClock([this] { return time_.unscaledTime; });
}

Engine::~Engine() {
    // Components still get OnDisable and OnDestroy, so that static instance references they set
    // are cleared with them. The services may already be gone, so none is offered any more.
    services_.clear();
    systems_.clear();
    std::vector<GameObject*> roots = roots_;
    for (GameObject* r : roots)
        if (table_.get(r->handle_)) destroyObjectNow(*r);
    // The entry owns the coroutine frame; dropping the handle alone would leak it.
    for (auto& e : sequences_)
        if (e.handle) e.handle.destroy();
    sequences_.clear();
    owned_.clear();
}

void Engine::removeSystem(FrameSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---------------------------------------------------------------- objects

void Engine::registerObject(Object& o) {
    o.engine_ = this;
    o.table_ = &table_;
    o.handle_ = table_.add(&o);
}

// Makes an object that has an owner and a handle but is in no name, tag, type or root index until
// goLive. A child takes its parent's scene, so sceneId counts only for a root. ownedPos_ lets
// releaseOwned take the object out without a search.
GameObject& Engine::createDetached(std::string name, GameObject* parent, int sceneId) {
    auto go = std::make_unique<GameObject>();
    GameObject& ref = *go;
    registerObject(ref);
    ref.name_ = std::move(name);
    ref.sceneId_ = parent ? parent->sceneId_ : sceneId;
    if (parent) {
        ref.transform_.parent_ = parent;
        parent->transform_.children_.push_back(&ref);
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    ref.ownedPos_ = static_cast<uint32_t>(owned_.size());
    owned_.push_back(std::move(go));
    return ref;
}

GameObject& Engine::createObject(std::string name, Transform* parent) {
    GameObject& go =
        createDetached(std::move(name), parent ? &parent->gameObject() : nullptr, activeSceneId_);
    goLive({&go});
    return go;
}

void Engine::goLive(const std::vector<GameObject*>& roots) {
    // Index the whole batch first so lookups from any Awake see all of it.
    std::vector<Ref<GameObject>> order;
    // Parents are listed before their children, so the wake order below is top down.
    std::function<void(GameObject&)> index = [&](GameObject& go) {
        go.live_ = true;
        indexObject(go);
        for (auto& c : go.components_) {
            auto& bucket = byType_[c->type_->id];
            c->typeIndexPos_ = static_cast<uint32_t>(bucket.size());
            bucket.push_back(c.get());
        }
        order.emplace_back(&go);
        for (GameObject* child : go.transform_.children_) index(*child);
    };
    for (GameObject* r : roots) {
        if (!r->transform_.parent_) addToRoots(*r);
        index(*r);
    }
    // Then wake each object in order; an Awake may deactivate or destroy later ones.
    for (auto& ref : order) {
        GameObject* go = ref.get();
        // An object that is inactive here stays indexed; its components get Awake through
        // onActiveChanged when it first becomes active.
        if (!go || !go->activeInHierarchy_) continue;
        // The size is read again on each turn, because an Awake may add components to its own
        // object.
        for (size_t i = 0; i < go->components_.size(); ++i) activateComponent(*go->components_[i]);
    }
}

// Undoes a batch that has not gone live: no hook runs and no index is touched, so a live object
// must not come here or the indexes would keep pointers to it. Memory is released only after the
// walk, which still reads the child lists.
void Engine::discardBatch(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> dropped;
    std::function<void(GameObject&)> drop = [&](GameObject& go) {
        for (GameObject* child : go.transform_.children_) drop(*child);
        for (auto& c : go.components_) table_.remove(c->handle_);
        table_.remove(go.handle_);
        dropped.push_back(&go);
    };
    for (GameObject* r : roots) {
        if (GameObject* p = r->transform_.parent_) {
            auto& ch = p->transform_.children_;
            ch.erase(std::remove(ch.begin(), ch.end(), r), ch.end());
        }
        drop(*r);
    }
    releaseOwned(dropped);
}

void Engine::indexObject(GameObject& go) {
    auto& names = byName_[go.name_];
    go.namePos_ = static_cast<uint32_t>(names.size());
    names.push_back(&go);
    auto& tags = byTag_[go.tag_];
    go.tagPos_ = static_cast<uint32_t>(tags.size());
    tags.push_back(&go);
}

namespace {
// Takes one entry out without shifting the rest, by moving the last one over it: [A, B, C] with
// pos 0 becomes [C, B], and C's stored position becomes 0. posOf must return the position field
// that belongs to this bucket. The order is lost, which is why the finds compare handle indices.
template <class T, class PosOf>
void swapRemove(std::vector<T*>& bucket, uint32_t pos, PosOf posOf) {
    if (pos >= bucket.size()) return;
    T* last = bucket.back();
    bucket[pos] = last;
    posOf(last) = pos;
    bucket.pop_back();
}
}  // namespace

void Engine::unindexObject(GameObject& go) {
    if (auto it = byName_.find(go.name_); it != byName_.end()) {
        swapRemove(it->second, go.namePos_, [](GameObject* o) -> uint32_t& { return o->namePos_; });
        // Empty buckets go, so names no longer in use do not pile up in the map.
        if (it->second.empty()) byName_.erase(it);
    }
    if (auto it = byTag_.find(go.tag_); it != byTag_.end()) {
        swapRemove(it->second, go.tagPos_, [](GameObject* o) -> uint32_t& { return o->tagPos_; });
        if (it->second.empty()) byTag_.erase(it);
    }
}

// Runs after name_ has changed. The old name is put back while the object leaves its old bucket,
// then the new one is restored and indexed. An object that is not live is in no bucket yet; goLive
// indexes it under the name it has by then.
void Engine::onNameChanged(GameObject& go, const std::string& oldName) {
    if (!go.live_) return;
    std::string current = std::move(go.name_);
    go.name_ = oldName;
    if (auto it = byName_.find(go.name_); it != byName_.end()) {
        swapRemove(it->second, go.namePos_, [](GameObject* o) -> uint32_t& { return o->namePos_; });
        if (it->second.empty()) byName_.erase(it);
    }
    go.name_ = std::move(current);
    auto& names = byName_[go.name_];
    go.namePos_ = static_cast<uint32_t>(names.size());
    names.push_back(&go);
}

void Engine::onTagChanged(GameObject& go, const std::string& oldTag) {
    if (!go.live_) return;
    if (auto it = byTag_.find(oldTag); it != byTag_.end()) {
        swapRemove(it->second, go.tagPos_, [](GameObject* o) -> uint32_t& { return o->tagPos_; });
        if (it->second.empty()) byTag_.erase(it);
    }
    auto& tags = byTag_[go.tag_];
    go.tagPos_ = static_cast<uint32_t>(tags.size());
    tags.push_back(&go);
}

void Engine::addToRoots(GameObject& go) {
    go.rootPos_ = static_cast<uint32_t>(roots_.size());
    roots_.push_back(&go);
}

void Engine::removeFromRoots(GameObject& go) {
    // An object that is not a root may carry a leftover rootPos_, so the slot is checked before
    // anything is removed.
    if (go.rootPos_ < roots_.size() && roots_[go.rootPos_] == &go)
        swapRemove(roots_, go.rootPos_, [](GameObject* o) -> uint32_t& { return o->rootPos_; });
}

// A move from one parent to another leaves roots_ alone; only gaining a first parent or losing the
// last one changes it.
void Engine::onParentChanged(GameObject& go, GameObject* oldParent) {
    if (!go.live_) return;
    bool isRoot = go.transform_.parent_ == nullptr;
    if (oldParent && isRoot) addToRoots(go);
    if (!oldParent && !isRoot) removeFromRoots(go);
}

void Engine::dontDestroyOnLoad(GameObject& go) {
    // unloadScene picks its victims among the roots by scene id, so the object must be a root
    // itself; under a parent it would go down with the parent's scene.
    if (go.transform_.parent_) go.transform_.setParent(nullptr);
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.sceneId_ = kPersistentScene;
        for (GameObject* c : o.transform_.children_) mark(*c);
    };
    mark(go);
}

int Engine::beginScene() {
    // From here on, roots made by createObject and instantiate belong to the new scene.
    activeSceneId_ = nextSceneId_++;
    return activeSceneId_;
}

std::vector<GameObject*> Engine::rootObjects(int sceneId) const {
    std::vector<GameObject*> out;
    for (GameObject* r : roots_)
        if (r->sceneId_ == sceneId && !r->destroyRequested()) out.push_back(r);
    return out;
}

void Engine::unloadScene(int sceneId) {
    for (GameObject* r : rootObjects(sceneId)) destroyObjectNow(*r);
    // Timers whose target went with the scene are dropped now instead of waiting for their due
    // time.
    std::erase_if(delayed_, [&](const Delayed& d) { return table_.get(d.handle) == nullptr; });
}

// ---------------------------------------------------------------- lifecycle

void Engine::activateComponent(Component& c) {
    GameObject& go = *c.gameObject_;
    // Awake depends on the object being active, not on enabled_. The flag is set before the call,
    // so an Awake that toggles its own object does not run a second time.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Tested only after Awake, which may have disabled the component, deactivated the object or
    // already brought the component live through a nested call.
    if (c.live_ || !c.enabled_ || !go.activeInHierarchy_ || c.destroyRequested()) return;
    c.live_ = true;
    for (unsigned h = 0; h < kListedHooks; ++h)
        if (c.type_->hooks & (1u << h)) hooks_[h].add(c, h);
    // startQueued_ keeps a component that is toggled off and on before its Start from entering the
    // queue twice.
    if (!c.started_ && !c.startQueued_ && (c.type_->hooks & hookBit(Hook::Start))) {
        c.startQueued_ = true;
        startQueue_.emplace_back(&c);
    }
    // Comes last because OnEnable may disable the component again; deactivateComponent then finds
    // live_ set and the lists joined, and can undo both.
    c.OnEnable();
}

// OnDisable runs only for a component that was live, and live_ is cleared first so a nested call
// does not repeat it. Sequences end only when objectInactive is set; otherwise they go on while
// the component is off.
void Engine::deactivateComponent(Component& c, bool objectInactive) {
    if (c.live_) {
        c.live_ = false;
        for (unsigned h = 0; h < kListedHooks; ++h)
            if (c.type_->hooks & (1u << h)) hooks_[h].remove(c, h);
        c.OnDisable();
    }
    if (objectInactive) stopAllSequences(c);
}

void Engine::onActiveChanged(GameObject& go, bool nowActive) {
    if (!go.live_) return;
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (nowActive)
            activateComponent(c);
        else
            deactivateComponent(c, true);
    }
}

// ---------------------------------------------------------------- copies

void Engine::copyHierarchy(GameObject& src, GameObject* parent,
                           std::vector<std::pair<GameObject*, GameObject*>>& map) {
    // First pass of instantiate: builds the objects and components without their field values,
    // because a field may refer to a part of the copy that is made later. map lists parents first,
    // so its front is the root of the copy.
    GameObject& dst = createDetached(src.name_, parent, activeSceneId_);
    dst.tag_ = src.tag_;
    dst.layer_ = src.layer_;
    dst.activeSelf_ = src.activeSelf_;
    // createDetached took over the parent's state alone; the copy's own activeSelf_ is combined
    // with it here.
    dst.activeInHierarchy_ = src.activeSelf_ && (!parent || parent->activeInHierarchy_);
    dst.transform_.localPosition_ = src.transform_.localPosition_;
    dst.transform_.localRotation_ = src.transform_.localRotation_;
    dst.transform_.localScale_ = src.transform_.localScale_;
    map.emplace_back(&src, &dst);
    for (auto& c : src.components_) {
        if (c->destroyRequested()) continue;
        Component& copy = dst.addComponent(*c->type_);
        copy.enabled_ = c->enabled_;
    }
    for (GameObject* child : src.transform_.children_)
        if (!child->destroyRequested()) copyHierarchy(*child, &dst, map);
}

// Builds the whole copy, sets the root's pose, copies the registered fields and only then goes
// live, so an Awake in the copy sees its designer fields filled in.
GameObject& Engine::instantiate(GameObject& original, Transform* parent) {
    std::vector<std::pair<GameObject*, GameObject*>> map;
    copyHierarchy(original, parent ? &parent->gameObject() : nullptr, map);
    GameObject& root = *map.front().second;
    if (parent) {
        // Keep the original's world pose, as a copy placed under a new parent does.
        root.transform_.setParent(nullptr, false);
        // Without a parent, local and world pose are the same, so the original's world values can
        // be stored as local ones.
        root.transform_.localPosition_ = original.transform_.position();
        root.transform_.localRotation_ = original.transform_.rotation();
        root.transform_.setParent(parent, true);
    } else {
        root.transform_.localPosition_ = original.transform_.position();
        root.transform_.localRotation_ = original.transform_.rotation();
    }
    root.transform_.markDirty();

    class Remap : public RemapContext {
      public:
        explicit Remap(std::vector<std::pair<GameObject*, GameObject*>>& m) : map_(m) {}
        Object* remap(Object* o) override {
            for (auto& [from, to] : map_) {
                if (o == from) return to;
                auto& fc = from->components();
                for (size_t i = 0; i < fc.size(); ++i)
                    if (o == fc[i].get()) return to->components()[i].get();
            }
            // A reference to something outside the original stays as it is, so copies share it.
            return o;
        }

      private:
        std::vector<std::pair<GameObject*, GameObject*>>& map_;
    } remap(map);
    for (auto& [from, to] : map) {
        // j counts only the components that were copied; one marked for destruction has no
        // counterpart and must not advance it.
        size_t j = 0;
        for (auto& c : from->components_) {
            if (c->destroyRequested()) continue;
            Component& copy = *to->components_[j++];
            for (const FieldInfo& f : c->type_->fields) f.copy(*c, copy, remap);
        }
    }
    goLive({&root});
    return root;
}

GameObject& Engine::instantiate(GameObject& original, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    GameObject& copy = instantiate(original, parent);
    copy.transform_.setPositionAndRotation(position, rotation);
    return copy;
}

// ---------------------------------------------------------------- destroy

void Engine::destroy(Object& object, float delay) {
    // The delay runs on game time, so it stands still while the time scale is 0. The object is not
    // marked until the delay is over, and finds still return it.
    if (delay > 0) {
        delayed_.push_back({object.handle_, time_.time + delay});
        return;
    }
    // The mark makes a second request do nothing and hides the object from finds at once, though
    // it lives on until flushDestroys.
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    destroyQueue_.push_back(object.handle_);
}

void Engine::destroyImmediate(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object))
        destroyObjectNow(*go);
    else if (auto* c = dynamic_cast<Component*>(&object))
        destroyComponentNow(*c);
}

void Engine::releaseComponent(Component& c) {
    if (c.gameObject_->live_) {
        auto it = byType_.find(c.type_->id);
        if (it != byType_.end())
            swapRemove(it->second, c.typeIndexPos_,
                       [](Component* o) -> uint32_t& { return o->typeIndexPos_; });
    }
    table_.remove(c.handle_);
}

// The order matters: OnDisable, then OnDestroy if Awake ran, then a second sweep for sequences
// that OnDestroy started, then the indexes. The erase at the end frees the component, so c must
// not be used after it.
void Engine::destroyComponentNow(Component& c) {
    deactivateComponent(c, true);
    if (c.awoken_) c.OnDestroy();
    stopAllSequences(c);
    releaseComponent(c);
    auto& list = c.gameObject_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

// Takes down a subtree in passes: every OnDisable comes before the first OnDestroy, and memory is
// freed last, so the hooks can still reach the other objects of the subtree.
void Engine::destroyObjectNow(GameObject& root) {
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& go) {
        subtree.push_back(&go);
        for (GameObject* child : go.transform_.children_) collect(*child);
    };
    collect(root);
    for (GameObject* go : subtree) {
        // The mark also stops activateComponent from bringing a component back to life during the
        // teardown.
        go->destroyRequested_ = true;
        for (auto& c : go->components_) deactivateComponent(*c, true);
    }
    for (GameObject* go : subtree)
        for (auto& c : go->components_)
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
    // OnDestroy may have started sequences or re-parented; sweep the subtree once more.
    for (GameObject* go : subtree)
        for (auto& c : go->components_) {
            stopAllSequences(*c);
            releaseComponent(*c);
        }
    // Only the root is unlinked from outside; the links within the subtree vanish with its
    // objects.
    if (GameObject* p = root.transform_.parent_) {
        auto& ch = p->transform_.children_;
        ch.erase(std::remove(ch.begin(), ch.end(), &root), ch.end());
        root.transform_.parent_ = nullptr;
    } else if (root.live_) {
        removeFromRoots(root);
    }
    for (GameObject* go : subtree) {
        // The buckets are looked up by name and tag, so this has to happen while the object still
        // exists.
        if (go->live_) unindexObject(*go);
        table_.remove(go->handle_);
    }
    releaseOwned(subtree);
}

void Engine::releaseOwned(const std::vector<GameObject*>& objects) {
    for (GameObject* go : objects) {
        // The last owner moves into the gap and learns its new position before the pop frees the
        // object. With four owned and pos 1, entry 3 moves to 1. If the object is itself last, the
        // swap changes nothing.
        const uint32_t pos = go->ownedPos_;
        std::swap(owned_[pos], owned_.back());
        owned_[pos]->ownedPos_ = pos;
        owned_.pop_back();
    }
}

void Engine::flushDestroys() {
    for (size_t i = 0; i < delayed_.size();) {
        // A due object goes through destroy and so joins the queue handled below in this same
        // flush. After an erase the next timer has moved to i, so i stays.
        if (delayed_[i].due <= time_.time) {
            if (Object* o = table_.get(delayed_[i].handle)) destroy(*o);
            delayed_.erase(delayed_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Destroys asked for by OnDestroy join this same flush.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        // An object that already went down with its parent gives null here.
        Object* o = table_.get(destroyQueue_[i]);
        if (!o) continue;
        destroyImmediate(*o);
    }
    destroyQueue_.clear();
}

// ---------------------------------------------------------------- find

GameObject* Engine::find(std::string_view nameOrPath) const {
    // A leading slash ties the path to a root: /A/B needs an A without a parent, while A/B matches
    // at any depth.
    bool anchored = !nameOrPath.empty() && nameOrPath.front() == '/';
    if (anchored) nameOrPath.remove_prefix(1);
    size_t slash = nameOrPath.rfind('/');
    // Only the last segment is looked up in the index. For A/B/C the candidates are the objects
    // named C, whose parents must then be B and A going upwards.
    std::string leaf(slash == std::string_view::npos ? nameOrPath : nameOrPath.substr(slash + 1));
    auto it = byName_.find(leaf);
    if (it == byName_.end()) return nullptr;
    GameObject* best = nullptr;
    for (GameObject* go : it->second) {
        if (!go->activeInHierarchy_ || go->destroyRequested()) continue;
        if (slash != std::string_view::npos || anchored) {
            // Walk up the path's segments.
            std::string_view rest =
                slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(0, slash);
            GameObject* at = go->transform_.parent_;
            bool ok = true;
            while (!rest.empty()) {
                size_t s = rest.rfind('/');
                std::string_view seg = s == std::string_view::npos ? rest : rest.substr(s + 1);
                if (!at || at->name_ != seg) {
                    ok = false;
                    break;
                }
                at = at->transform_.parent_;
                rest = s == std::string_view::npos ? std::string_view{} : rest.substr(0, s);
            }
            // at now stands above the first segment of the path, so an anchored path requires it
            // to be null.
            if (!ok || (anchored && at)) continue;
        }
        // The earliest created wins, so a find is stable whatever the index order.
        if (!best || go->handle_.index < best->handle_.index) best = go;
    }
    return best;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return nullptr;
    GameObject* best = nullptr;
    for (GameObject* go : it->second)
        if (go->activeInHierarchy_ && !go->destroyRequested() &&
            (!best || go->handle_.index < best->handle_.index))
            best = go;
    return best;
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return out;
    for (GameObject* go : it->second)
        if (go->activeInHierarchy_ && !go->destroyRequested()) out.push_back(go);
    // Handle order hides the shuffling done by swapRemove, and the first element is the one
    // findWithTag returns.
    std::sort(out.begin(), out.end(),
              [](GameObject* a, GameObject* b) { return a->handle_.index < b->handle_.index; });
    return out;
}

size_t Engine::countWithTag(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return 0;
    size_t n = 0;
    for (GameObject* go : it->second) n += go->activeInHierarchy_ && !go->destroyRequested();
    return n;
}

// Visits the components of type and of types that list it as a base. Handle order holds within one
// concrete type, not across types. The first false from fn ends the whole walk and is returned.
bool Engine::forEachOfType(const TypeInfo& type, bool includeInactive,
                           const std::function<bool(Component*)>& fn) const {
    auto visit = [&](const std::vector<Component*>& bucket) {
        std::vector<Component*> sorted;
        for (Component* c : bucket)
            if (!c->destroyRequested() && (includeInactive || c->gameObject_->activeInHierarchy_))
                sorted.push_back(c);
        std::sort(sorted.begin(), sorted.end(),
                  [](Component* a, Component* b) { return a->handle_.index < b->handle_.index; });
        for (Component* c : sorted)
            if (!fn(c)) return false;
        return true;
    };
    for (auto& [id, bucket] : byType_) {
        if (bucket.empty()) continue;
        // A bucket holds a single concrete type, so its first component speaks for all.
        const TypeInfo* t = bucket.front()->type_;
        bool match = t == &type || std::find(t->bases.begin(), t->bases.end(), &type) != t->bases.end();
        if (match && !visit(bucket)) return false;
    }
    return true;
}

// ---------------------------------------------------------------- messages

bool Engine::sendMessage(GameObject& target, const std::string& op, const Value& arg) {
    Ref<GameObject> guard(&target);
    // Each component that has the operation gets the call. Receivers are collected first, because
    // a call may add or destroy components; one that is gone by its turn is skipped but still
    // counts for the result.
    std::vector<Ref<Component>> receivers;
    for (auto& c : target.components_)
        if (c->type_->operation(op)) receivers.emplace_back(c.get());
    for (auto& r : receivers)
        if (Component* c = r.get()) c->type_->operation(op)->call(*c, arg);
    return !receivers.empty();
}

// ---------------------------------------------------------------- frame

void Engine::dispatch(Hook hook) {
    auto h = static_cast<unsigned>(hook);
    switch (hook) {
        case Hook::FixedUpdate:
            hooks_[h].each([](Component* c) { c->FixedUpdate(); });
            break;
        case Hook::Update:
            hooks_[h].each([](Component* c) { c->Update(); });
            break;
        case Hook::AnimationUpdate:
            hooks_[h].each([](Component* c) { c->AnimationUpdate(); });
            break;
        case Hook::LateUpdate:
            hooks_[h].each([](Component* c) { c->LateUpdate(); });
            break;
        case Hook::OnGUI:
            hooks_[h].each([](Component* c) { c->OnGUI(); });
            break;
        default:
            break;
    }
}

void Engine::runStarts() {
    std::vector<Ref<Component>> queue;
    // Swapped out first, so a component enabled by a Start lands in the fresh queue and starts in
    // the next frame.
    queue.swap(startQueue_);
    for (auto& ref : queue) {
        Component* c = ref.get();
        if (!c) continue;
        // Cleared before the tests below; otherwise activateComponent would refuse to queue a
        // component that is skipped here.
        c->startQueued_ = false;
        if (c->started_) continue;
        if (!c->live_) continue;  // it is queued again when next enabled
        c->started_ = true;
        c->Start();
    }
}

void Engine::frame(float dt) {
    Time& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    // With maximumDeltaTime 0.1 and time scale 2, a dt of 0.5 moves time by 0.2 while unscaledTime
    // gets the full 0.5.
    float step = std::min(dt, t.maximumDeltaTime);
    t.deltaTime = step * t.timeScale;
    t.time += t.deltaTime;
    // Zero means no average yet. Afterwards a frame of 0.04 moves an average of 0.02 to 0.024.
    t.smoothDeltaTime = t.smoothDeltaTime == 0 ? t.deltaTime : t.smoothDeltaTime * 0.8f + t.deltaTime * 0.2f;
    // Components enabled since the last flush join their lists here; those enabled later in this
    // frame wait for the next one.
    for (unsigned h = 0; h < kListedHooks; ++h) hooks_[h].flush(h);

    for (FrameSystem* s : systems_) s->beginFrame();

    fixedAccumulator_ += t.deltaTime;
    const float frameDelta = t.deltaTime;
    // With 0.1 and 0.02 this gives 5. The small subtraction keeps a quotient a hair above 5 from
    // rounding up to 6.
    const int maxSteps =
        t.fixedDeltaTime > 0
            ? std::max(1, static_cast<int>(std::ceil(t.maximumDeltaTime / t.fixedDeltaTime - 1e-4)))
            : 0;
    int steps = 0;
    // The tolerance runs a step that rounding left just short, which can take the accumulator
    // slightly below zero; the clamp after the loop covers that.
    while (t.fixedDeltaTime > 0 && fixedAccumulator_ >= t.fixedDeltaTime - 1e-7) {
        // With a limit of 5, a step of 0.02 and 0.21 accumulated, five steps run and leave 0.11;
        // the remainder 0.01 is kept and the rest is dropped.
        if (steps++ == maxSteps) {
            // Catching up would only fall further behind; the step's phase is kept.
            fixedAccumulator_ = std::fmod(fixedAccumulator_, static_cast<double>(t.fixedDeltaTime));
            break;
        }
        fixedAccumulator_ -= t.fixedDeltaTime;
        t.inFixedStep = true;
        t.fixedTime += t.fixedDeltaTime;
        // Code in a fixed step reads the step length as deltaTime; the frame's own value is put
        // back after the loop.
        t.deltaTime = t.fixedDeltaTime;
        fixedPoses_.beginStep();
        dispatch(Hook::FixedUpdate);
        for (FrameSystem* s : systems_) s->physicsStep(t.fixedDeltaTime);
        fixedPoses_.endStep();
        t.inFixedStep = false;
    }
    t.deltaTime = frameDelta;
    // The share of the next step already accumulated: 0.005 of a 0.02 step gives 0.25.
    t.fixedInterpolation =
        t.fixedDeltaTime > 0 ? std::clamp(static_cast<float>(fixedAccumulator_ / t.fixedDeltaTime), 0.f, 1.f)
                             : 0.f;

    runStarts();
    dispatch(Hook::Update);
    resumeSequences();
    dispatch(Hook::AnimationUpdate);
    for (FrameSystem* s : systems_) s->animate();
    dispatch(Hook::LateUpdate);
    dispatch(Hook::OnGUI);
    for (FrameSystem* s : systems_) s->present();

    // destroy only marks, so an object marked during the frame keeps its hooks until this point.
    flushDestroys();
    for (FrameSystem* s : systems_) s->endOfFrame();
}

void Engine::run(float seconds, float dt) {
    // Whole frames only: 1 second at 0.3 runs four frames. The margin keeps rounding from adding
    // one, and dt must be above zero or the loop does not end.
    double end = time_.unscaledTime + seconds - 1e-9;
    while (time_.unscaledTime < end) frame(dt);
}

// ---------------------------------------------------------------- sequences

SequenceId Engine::startSequence(Component& owner, Sequence sequence) {
    if (!sequence) return 0;
    if (!owner.gameObject_->activeInHierarchy_ || owner.destroyRequested()) {
        log_.warning("sequence not started: " + owner.gameObject_->name_ + " is inactive");
        return 0;
    }
    SequenceId id = nextSequenceId_++;
    // The entry takes over the coroutine frame and starts out as running, so a stop from inside
    // the first stretch does not destroy the frame under itself.
    sequences_.push_back(
        {sequence.release(), &owner, owner.handle_, id, WaitKind::None, 0, time_.frameCount, false, true});
    ++owner.sequences_;
    // An index, not a reference: the resumed code may start further sequences and make the vector
    // reallocate. busy_ keeps nested calls from erasing entries and shifting the index.
    size_t index = sequences_.size() - 1;
    ++busy_;
    sequences_[index].handle.resume();
    suspendBookkeeping(index);
    --busy_;
    if (busy_ == 0) std::erase_if(sequences_, [](const SeqEntry& s) { return !s.handle; });
    return id;
}

// After a resume: finish, cancel or note the new wait of entry `index`.
void Engine::suspendBookkeeping(size_t index) {
    SeqEntry& e = sequences_[index];
    e.running = false;
    // A sequence cancelled while it ran is destroyed only here. cancelEntry has already lowered
    // the owner's count, so only a normal finish lowers it.
    if (e.handle.done() || e.cancelled) {
        if (!e.cancelled) {
            if (Object* o = table_.get(e.ownerHandle)) --static_cast<Component*>(o)->sequences_;
        }
        e.handle.destroy();
        e.handle = {};
        e.cancelled = true;
        return;
    }
    WaitState& w = e.handle.promise().wait;
    e.kind = w.kind;
    // resumeSequences skips entries suspended in the current frame, so a sequence started in
    // Update waits at least until the next frame.
    e.suspendedFrame = time_.frameCount;
    if (w.kind == WaitKind::Seconds) e.due = time_.time + w.amount;
    if (w.kind == WaitKind::RealSeconds) e.due = time_.unscaledTime + w.amount;
}

void Engine::cancelEntry(SeqEntry& e) {
    if (e.cancelled) return;
    e.cancelled = true;
    if (Object* o = table_.get(e.ownerHandle)) --static_cast<Component*>(o)->sequences_;
    // A sequence may stop itself or its owner from its own body. Its frame is then still
    // executing, so it is only flagged and suspendBookkeeping destroys it.
    if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void Engine::stopSequence(SequenceId id) {
    for (auto& e : sequences_)
        if (e.id == id) cancelEntry(e);
    if (busy_ == 0) std::erase_if(sequences_, [](const SeqEntry& s) { return !s.handle; });
}

void Engine::stopAllSequences(Component& owner) {
    if (owner.sequences_ == 0) return;
    // Component memory is pooled and an address can come back, so the handle must match as well as
    // the pointer.
    for (auto& e : sequences_)
        if (e.owner == &owner && e.ownerHandle.generation == owner.handle_.generation &&
            e.ownerHandle.index == owner.handle_.index)
            cancelEntry(e);
    if (busy_ == 0) std::erase_if(sequences_, [](const SeqEntry& s) { return !s.handle; });
}

size_t Engine::runningSequences() const {
    size_t n = 0;
    for (auto& e : sequences_) n += e.handle && !e.cancelled;
    return n;
}

void Engine::resumeSequences() {
    ++busy_;
    // Sequences started during this loop lie beyond n; they have already run up to their first
    // wait.
    const size_t n = sequences_.size();
    for (size_t i = 0; i < n; ++i) {
        SeqEntry& e = sequences_[i];
        if (!e.handle || e.cancelled || e.suspendedFrame >= time_.frameCount) continue;
        bool ready = false;
        switch (e.kind) {
            case WaitKind::Seconds:
                // The tolerance lets a wait end in the frame it falls due even when summed times
                // round slightly low.
                ready = time_.time >= e.due - 1e-9;
                break;
            case WaitKind::RealSeconds:
                ready = time_.unscaledTime >= e.due - 1e-9;
                break;
            case WaitKind::Frame:
            case WaitKind::None:
                ready = true;
                break;
            case WaitKind::Until:
                // An empty predicate never becomes ready. A Completion waits this way, on its
                // ready flag.
                ready = e.handle.promise().wait.until && e.handle.promise().wait.until();
                break;
        }
        if (!ready) continue;
        if (sequences_[i].cancelled) continue;  // the predicate may have stopped it
        // Indexed again instead of using e, because the predicate may have started a sequence and
        // moved the vector.
        sequences_[i].running = true;
        Sequence::Handle h = sequences_[i].handle;
        h.resume();
        suspendBookkeeping(i);
    }
    --busy_;
    if (busy_ == 0) std::erase_if(sequences_, [](const SeqEntry& s) { return !s.handle; });
}

}  // namespace pb

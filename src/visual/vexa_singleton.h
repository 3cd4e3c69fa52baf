#pragma once
// Base of a one-per-game manager T (class Sound : public VexaSingleton<Sound>). Instance()
// gives the stored instance; when there is none it takes an active T from the loaded scenes,
// and when there is still none it makes one on a new object named "(singleton) T" that is kept
// across scene loads and belongs to no scene file.
//
// The stored instance is forgotten when its component is destroyed by any road (destroy, scene
// unload, the world going away), so it never outlives what it points to.
#include <string>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/type_of.h"

namespace pb::game {

template <class T>
class VexaSingleton : public Component {
  public:
    static T& Instance(Engine& engine) {
        if (!stored_) stored_ = engine.findObjectOfType<T>();
        if (!stored_) {
            GameObject& go = engine.createObject("(singleton) " + typeInfoOf<T>().name);
            engine.dontDestroyOnLoad(go);
            T& made = go.addComponent<T>();
            if (!stored_) stored_ = &made;
        }
        return static_cast<T&>(*stored_);
    }
    // Null when no instance is stored; does not look for or make one.
    static T* storedInstance() { return static_cast<T*>(stored_); }

  protected:
    ~VexaSingleton() override {
        if (stored_ == this) stored_ = nullptr;
    }
    static inline VexaSingleton* stored_ = nullptr;
};

}  // namespace pb::game

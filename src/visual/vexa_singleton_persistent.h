#pragma once
// A VexaSingleton whose first instance lives across scene loads. When a T is created (Awake)
// its object is kept across loads; if an instance is already stored, the new object goes
// instead, and the first instance stays. A T that overrides Awake calls this Awake first and
// stops when its object is no longer active.
#include "visual/vexa_singleton.h"

namespace pb::game {

template <class T>
class VexaSingletonPersistent : public VexaSingleton<T> {
  public:
    void Awake() override {
        Engine& engine = this->engine();
        GameObject& go = this->gameObject();
        engine.dontDestroyOnLoad(go);
        if (VexaSingleton<T>::stored_ && VexaSingleton<T>::stored_ != this) {
            // A scene load runs after the frame's destroys, so without this the duplicate would
            // still get one Start and Update before it goes.
            go.setActive(false);
            engine.destroy(go);
            return;
        }
        VexaSingleton<T>::stored_ = this;
    }
};

}  // namespace pb::game

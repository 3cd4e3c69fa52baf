#pragma once
// Lets an interface event show or hide the object it sits on ("SetActive" with true or false),
// for panel switches that are pure scene bindings.
#include "platform/core/component.h"

namespace pb {

class ObjectSwitch : public Component {
  public:
    void SetActive(bool active);
};

}  // namespace pb

#pragma once
// What the 2D world reports of trigger contacts, to every live component of both objects that
// also derives from Trigger2DReceiver:
//
//   class DragDropScript : public Component, public Trigger2DReceiver { ... };
//
// The rules (who reports, in which order, what a handler may do) are in physics2d_world.h.
namespace pb {

class Collider2D;

class Trigger2DReceiver {
  public:
    virtual ~Trigger2DReceiver() = default;
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
};

}  // namespace pb

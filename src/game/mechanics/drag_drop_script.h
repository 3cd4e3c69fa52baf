#pragma once
// A draggable care item (a bone, a toy, the washing sponge): the pointer or a finger picks it up,
// drags it at its depth in front of the camera, and on letting go it glides back to where it
// started. Touching the kid's drop zone with it asks the care screen for its action: a "ForToys"
// zone takes toys and washing, a "ForFood" zone cakes and bones.
//
// Contract:
// - Start tells the input layer to report touches as the pointer, takes KidCareSystem::ins,
//   records the sprite's sorting order and the local position. A draggable item without a
//   Rigidbody2D gets a kinematic one without gravity or turning, and without a 2D collider a box
//   the size of its sprite; the depth to drag at is its z less the main camera's.
// - Dragging moves the local position 0.8 of the way to the pointer's point (in the parent's
//   space) plus DragPosOffset, at local z -2.
// - While held the item's sorting order is 2; letting go restores the recorded order, a
//   draggable item once it is back (at most 0.01 from its start), moving each frame by
//   min(1, 5 x smoothed frame time) of the remaining way.
// - Picking it up again stops a glide still under way.
#include "game/mechanics/item_type.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"
#include "platform/physics2d/pointer_receiver.h"
#include "platform/physics2d/trigger2d_receiver.h"

namespace pb::game {

class KidCareSystem;

class DragDropScript : public Component, public PointerReceiver, public Trigger2DReceiver {
  public:
    static constexpr int kHeldOrder = 2;
    static constexpr float kDragZ = -2;
    static constexpr float kFollow = 0.8f;
    static constexpr float kBackSpeed = 5;
    static constexpr float kBackTolerance = 0.01f;

    // --- designer inputs ---
    Item_Type item = Item_Type::None;
    bool Draggable = false;
    Vec3 DragPosOffset{};

    // --- run-time state ---
    Vec3 InitialPos{};
    float MousePositionOffsetZ = 0;
    int OwnLayerOrder = 0;
    Ref<KidCareSystem> KidCare;

    void Start() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    Sequence glideBack();
    void setOrder(int order);
    SequenceId returning_ = 0;
};

}  // namespace pb::game

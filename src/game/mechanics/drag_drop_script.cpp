/*
 * Lets the pointer carry an item and returns it to its start when let go. Start records the
 * resting place, sorting order and depth that the later handlers rely on. A press stops a running
 * glide and tells KidCare of the pick, drags move the item, and the release starts glideBack,
 * which tells KidCare of the drop and restores the order at the end. returning_ links release and
 * press: it holds the glide's id for the next press to stop.
 */
#include "game/mechanics/drag_drop_script.h"

#include <algorithm>

#include "game/mechanics/kid_care_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/type_builder.h"
#include "platform/input/input.h"
#include "platform/physics2d/box_collider2d.h"
#include "platform/physics2d/circle_collider2d.h"
#include "platform/physics2d/physics2d_world.h"
#include "platform/physics2d/polygon_collider2d.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

namespace pb::game {

static const bool registered =
    registerComponent<DragDropScript>("DragDropScript", [](TypeBuilder<DragDropScript>& t) {
        t.field("item", &DragDropScript::item)
            .field("Draggable", &DragDropScript::Draggable)
            .field("DragPosOffset", &DragDropScript::DragPosOffset);
    });

void DragDropScript::Start() {
    if (auto* in = engine().service<Input>()) in->setSimulateMouseWithTouches(true);
    KidCare = KidCareSystem::ins;
    // Every item records its order, so letting go of one that does not drag puts back its own
    // order and not a zero it never had.
    if (auto* sprite = gameObject().getComponent<SpriteRenderer>()) OwnLayerOrder = sprite->sortingOrder;
    if (Draggable) {
        GameObject& go = gameObject();
        // A body or collider already on the object is kept with its own settings; only a missing
        // one is added.
        if (!go.getComponent<Rigidbody2D>()) {
            auto& rb = go.addComponent<Rigidbody2D>();
            rb.gravityScale = 0;
            rb.isKinematic = true;
            rb.freezeRotation = true;
        }
        if (!go.getComponent<BoxCollider2D>() && !go.getComponent<PolygonCollider2D>() &&
            !go.getComponent<CircleCollider2D>()) {
            auto& box = go.addComponent<BoxCollider2D>();
            if (auto* sprite = go.getComponent<SpriteRenderer>()) {
                box.size = sprite->size;
                box.refresh();
            }
        }
    }
    InitialPos = transform().localPosition();
    if (const Camera* cam = Camera::main(engine()))
        MousePositionOffsetZ = transform().position().z - cam->transform().position().z;
}

void DragDropScript::setOrder(int order) {
    if (auto* sprite = gameObject().getComponent<SpriteRenderer>()) sprite->sortingOrder = order;
}

void DragDropScript::OnMouseDown() {
    if (returning_) {
        stopSequence(returning_);
        returning_ = 0;
    }
    if (KidCare) KidCare->CheckWhatIsPickedOrDropped(item, false);
    setOrder(kHeldOrder);
}

void DragDropScript::OnMouseDrag() {
    if (!Draggable) return;
    const Input* in = engine().service<Input>();
    const auto* world = engine().service<Physics2DWorld>();
    if (!in || !world) return;
    auto at = world->screenToWorldPoint(in->mousePosition(), MousePositionOffsetZ);
    if (!at) return;
    // The pointer's point in the space the local position is in, so an item under a screen that
    // does not sit at the world's origin follows the finger and not a point offset by the screen.
    if (const Transform* parent = transform().parent()) at = parent->inverseTransformPoint(*at);
    const Vec3 local = transform().localPosition();
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    // Each call covers 0.8 of the gap, whatever the frame time: with no offset, going from x 0
    // toward 10 gives 8, then 9.6. The offset is added on every call, so under a still pointer an
    // offset of 1 settles 1.25 past the pointer's point (1 / 0.8).
    transform().setLocalPosition({lerp(local.x, at->x, kFollow) + DragPosOffset.x,
                                  lerp(local.y, at->y, kFollow) + DragPosOffset.y, kDragZ});
}

void DragDropScript::OnMouseUp() {
    if (Draggable)
        returning_ = startSequence(glideBack());
    else
        setOrder(OwnLayerOrder);
}

Sequence DragDropScript::glideBack() {
    if (KidCare) KidCare->CheckWhatIsPickedOrDropped(item, true);
    // Each step covers a fraction of the way left, so the loop ends at a tolerance and not at
    // equality. The z set by dragging is part of the distance and glides back too.
    while (distance(transform().localPosition(), InitialPos) >= kBackTolerance) {
        const Vec3 at = transform().localPosition();
        // At a smoothed frame time of 0.02 s k is 0.1, so a gap of 1 shrinks to 0.9, then 0.81.
        // From 0.2 s on k is capped at 1, which lands on the start instead of beyond it.
        const float k = std::min(1.f, engine().time().smoothDeltaTime * kBackSpeed);
        transform().setLocalPosition(at + (InitialPos - at) * k);
        co_await nextFrame();
    }
    setOrder(OwnLayerOrder);
    returning_ = 0;
}

void DragDropScript::OnTriggerEnter2D(Collider2D& other) {
    if (!KidCare) return;
    const std::string& tag = other.gameObject().tag();
    if (tag == "ForToys" && (item == Item_Type::Toy || item == Item_Type::Wash))
        KidCare->PerformAction(item, *this);
    if (tag == "ForFood" && (item == Item_Type::Cake || item == Item_Type::Bones))
        KidCare->PerformAction(item, *this);
}

}  // namespace pb::game

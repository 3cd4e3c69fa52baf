#pragma once
// What the 2D world reports of the pointer (pointer button 0, or the first finger when the input
// layer reports touches as the pointer) on a 2D collider, to every live component of the
// collider's object that also derives from PointerReceiver:
//   - OnMouseDown in the frame the button goes down over the collider (the nearest one along the
//     main camera's ray through the pointer, triggers included);
//   - OnMouseDrag in every later frame while the button is held, wherever the pointer is;
//   - OnMouseUp in the frame the button goes up, when the pressed object is still active (its
//     collider may have left the world meanwhile: a hidden item that comes back is not pressed).
// They come in the input step, before Start, the fixed steps and Update of that frame.
namespace pb {

class PointerReceiver {
  public:
    virtual ~PointerReceiver() = default;
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
};

}  // namespace pb

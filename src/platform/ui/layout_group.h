#pragma once
// Places the active children of its object one after another, whatever their own RectTransforms
// say: in a row, a column or a grid of `cellSize` cells with `spacing` between them and `padding`
// inside the edges, starting from the top left. `zigzag` lifts every other cell of a row by that
// many canvas units (the level path of the level screen). With `fitContent` the object grows
// right (rows) or down (columns, grids) to hold them all, so a scroll view over it knows how far
// it can go. Used by the presenter when it lays a canvas out; it changes nothing in the world.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/draw_list.h"

namespace pb {

enum class LayoutDirection { Row = 0, Column = 1, Grid = 2 };

class LayoutGroup : public Component {
  public:
    LayoutDirection direction = LayoutDirection::Row;
    Vec3 cellSize{100, 100, 0};
    Vec3 spacing{10, 10, 0};
    float padding = 10;
    float zigzag = 0;
    bool fitContent = true;

    // The group's own rectangle once grown to fit `count` cells (canvas units, y up), from the
    // rectangle its RectTransform gives it.
    GuiRect fitted(const GuiRect& own, int count) const;
    // The rectangle of the `index`th active child inside the fitted rectangle `area`.
    GuiRect cell(const GuiRect& area, int index) const;

  private:
    int columns(const GuiRect& area) const;
};

}  // namespace pb

/*
 * Computes where the cells of a row, column or grid go, without touching the children themselves.
 * The rectangle from fitted is meant to be passed to cell as its area, and both take the column
 * count from columns, so sizing and placement agree on where lines break.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/core/type_builder.h"

namespace pb {

template <>
struct EnumNames<LayoutDirection> {
    static constexpr std::pair<LayoutDirection, const char*> values[] = {
        {LayoutDirection::Row, "Row"},
        {LayoutDirection::Column, "Column"},
        {LayoutDirection::Grid, "Grid"},
    };
};

static const bool registered = registerComponent<LayoutGroup>("LayoutGroup", [](TypeBuilder<LayoutGroup>& t) {
    t.field("direction", &LayoutGroup::direction)
        .field("cellSize", &LayoutGroup::cellSize)
        .field("spacing", &LayoutGroup::spacing)
        .field("padding", &LayoutGroup::padding)
        .field("zigzag", &LayoutGroup::zigzag)
        .field("fitContent", &LayoutGroup::fitContent);
});

int LayoutGroup::columns(const GuiRect& area) const {
    // Far more columns than a row has children, so index / cols stays 0 and nothing wraps.
    if (direction == LayoutDirection::Row) return 1 << 20;
    if (direction == LayoutDirection::Column) return 1;
    // At least 1, so a zero or negative cell size cannot divide by zero below.
    const float step = std::max(cellSize.x + spacing.x, 1.f);
    // The last cell has no gap after it, hence the one extra spacing. Width 340, padding 10, cells
    // of 100 and spacing 10 give 330 / 110 = 3 columns.
    return std::max(1, static_cast<int>(std::floor((area.width - 2 * padding + spacing.x) / step)));
}

GuiRect LayoutGroup::fitted(const GuiRect& own, int count) const {
    if (!fitContent || count <= 0) return own;
    GuiRect r = own;
    if (direction == LayoutDirection::Row) {
        r.width = std::max(own.width, 2 * padding + count * cellSize.x + (count - 1) * spacing.x);
    } else {
        const int cols = columns(own);
        // Rounds up: 7 cells in 3 columns need 3 rows.
        const int rows = (count + cols - 1) / cols;
        const float h = 2 * padding + rows * cellSize.y + (rows - 1) * spacing.y + std::abs(zigzag);
        // Growing downwards: the top edge stays where it was.
        if (h > own.height) {
            // With y up, the bottom edge must drop by the growth: y 0 and height 200 grown to 340
            // gives y -140, and the top stays at 200.
            r.y = own.y + own.height - h;
            r.height = h;
        }
    }
    return r;
}

GuiRect LayoutGroup::cell(const GuiRect& area, int index) const {
    const int cols = columns(area);
    const int col = index % cols, row = index / cols;
    const float x = area.x + padding + static_cast<float>(col) * (cellSize.x + spacing.x);
    float top = area.y + area.height - padding - static_cast<float>(row) * (cellSize.y + spacing.y);
    if (direction == LayoutDirection::Row && index % 2 == 1) top -= zigzag;
    // A GuiRect's y is its bottom edge, so the cell height comes off the top.
    return {x, top - cellSize.y, cellSize.x, cellSize.y};
}

}  // namespace pb

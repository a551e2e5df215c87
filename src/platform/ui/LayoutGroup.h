#pragma once
// Stacks the shown child rectangles in a column (top down) or a row (left to right) with padding and
// spacing, by their own sizes. It sets only the stacking axis of each child (anchors at the start
// edge and the anchored position); the other axis stays as the child has it. With fitContent the
// group's own size along that axis grows to hold its children, which is what a scroll view's list
// content wants.

#include "platform/core/Component.h"

class LayoutGroup : public Component {
public:
    // Designer values.
    bool vertical = true;
    float spacing = 0;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    bool fitContent = false;

    /// Places the children now; the layout pass calls it whenever a rectangle changed.
    void apply();

    void onCreate() override;
};

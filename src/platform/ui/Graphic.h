#pragma once
// What every drawn UI element shares: a colour, whether it catches the pointer, and the tint and
// alpha that widgets put on it at run time (a pressed button's colour, a toggle's check mark).

#include "platform/core/Component.h"

class RectTransform;

class Graphic : public Component {
public:
    // Designer values.
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  ///< whether a press on it can hit it (and what is under it cannot)

    // Set at run time by widgets; not designer values.
    Color tint{1, 1, 1, 1};  ///< the state colour of the Selectable that targets this graphic
    float alpha = 1;         ///< 0 hides it without hiding its object (a toggle's check mark)

    /// The colour it is drawn with: colour × tint, alpha multiplied in.
    Color paintedColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha}; }
    RectTransform* rectTransform() const;

    void onCreate() override;

protected:
    Graphic() = default;
};

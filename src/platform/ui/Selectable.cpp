/*
 * Reduces a widget's press, hover and focus flags to one state and maps that state to its tint
 * colour.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/detail/UiStructure.h"

void Selectable::onCreate() { UiStructure::changed(); }

SelectState Selectable::state() const {
    // The order sets the priority: a widget that is not interactable reads Disabled even while
    // m_pressed is set.
    if (!interactable) return SelectState::Disabled;
    if (m_pressed) return SelectState::Pressed;
    if (m_hovered || m_focused) return SelectState::Highlighted;
    return SelectState::Normal;
}

Color Selectable::stateColor() const {
    switch (state()) {
    case SelectState::Normal: return normalColor;
    case SelectState::Highlighted: return highlightedColor;
    case SelectState::Pressed: return pressedColor;
    case SelectState::Disabled: return disabledColor;
    }
    return normalColor;
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return object().get<Graphic>();
}

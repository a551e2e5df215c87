#pragma once
// The shared part of the widgets the player presses or focuses (buttons, toggles, sliders): whether
// they can be used, and the colours their target graphic takes in each state. The UI system tracks
// press, hover and keyboard focus and applies the tint every frame.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"

class UiSystem;

enum class SelectState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component {
public:
    // Designer values.
    bool interactable = true;
    Ref<Graphic> targetGraphic;  ///< tinted by state; defaults to a graphic on the widget's own object
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Interactable, enabled and shown.
    bool usable() const { return interactable && isActiveAndEnabled() && object().activeInHierarchy() && !object().destroyed(); }
    SelectState state() const;
    Color stateColor() const;
    bool focused() const { return m_focused; }
    /// The graphic the tint goes to: `targetGraphic`, else the first graphic on the own object.
    Graphic* graphic() const;

    void onCreate() override;

protected:
    Selectable() = default;
    /// A completed tap: press and release over the widget.
    virtual void pointerClick() {}
    /// Keyboard arrows while focused; true when the widget used the key (a slider's value step).
    virtual bool navigateKey(int /*dx*/, int /*dy*/) { return false; }

private:
    friend class UiSystem;
    bool m_pressed = false;   // a press began on it and the pointer is over it
    bool m_hovered = false;
    bool m_focused = false;
};

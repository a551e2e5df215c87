/*
 * Sends pointer taps and direct calls through one usable() check before the onClick bindings run,
 * and registers the button's fields under their string names.
 */
#include "platform/ui/Button.h"

#include "platform/content/Registry.h"

bool Button::click() {
    if (!usable()) return false;
    onClick.invoke();
    return true;
}

REGISTER_COMPONENT(Button, field("interactable", &Button::interactable), field("targetGraphic", &Button::targetGraphic),
                   field("normalColor", &Button::normalColor), field("highlightedColor", &Button::highlightedColor),
                   field("pressedColor", &Button::pressedColor), field("disabledColor", &Button::disabledColor),
                   field("onClick", &Button::onClick));

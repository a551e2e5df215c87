/*
 * Marks the UI structure changed on creation and finds the rectangle on the same object.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/detail/UiStructure.h"

RectTransform* Graphic::rectTransform() const { return object().get<RectTransform>(); }

void Graphic::onCreate() { UiStructure::changed(); }

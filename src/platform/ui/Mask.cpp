/*
 * Marks the UI structure changed on creation and registers the showMaskGraphic field.
 */
#include "platform/ui/Mask.h"

#include "platform/content/Registry.h"
#include "platform/ui/detail/UiStructure.h"

void Mask::onCreate() { UiStructure::changed(); }

REGISTER_COMPONENT(Mask, field("showMaskGraphic", &Mask::showMaskGraphic));

#include "platform/ui/Text.h"

#include "platform/content/Registry.h"

REGISTER_COMPONENT(Text, field("text", &Text::text), field("fontSize", &Text::fontSize), field("color", &Text::color));

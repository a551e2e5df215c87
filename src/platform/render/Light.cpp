/*
 * Registers Light as a component and ties its designer values to their text field names.
 */
#include "platform/render/Light.h"

#include "platform/content/Registry.h"

REGISTER_COMPONENT(Light, field("color", &Light::color), field("intensity", &Light::intensity),
                   field("ambient", &Light::ambient), field("groundAmbient", &Light::groundAmbient),
                   field("shadowDistance", &Light::shadowDistance));

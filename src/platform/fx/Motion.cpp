#include "platform/fx/Motion.h"

#include <optional>

#include "platform/content/Registry.h"
#include "platform/core/Object.h"
#include "platform/os/Settings.h"
#include "platform/ui/Toggle.h"

namespace {
std::optional<bool> g_override;
}

bool Motion::reduced() {
    if (g_override) return *g_override;
    // A settings file from before the choice existed has no such key; that means full motion.
    return Settings::has("reduceMotion") && Settings::getInt("reduceMotion") != 0;
}

void Motion::setReduced(bool on) { g_override = on; }

void Motion::resetOverride() { g_override.reset(); }

void MotionOptions::onActivate() {
    reduceMotion = Motion::reduced();
    // A toggle beside the component shows the choice in force, also one made in the settings file.
    if (Toggle* t = object().get<Toggle>()) t->setIsOnWithoutNotify(reduceMotion);
}

void MotionOptions::ReduceMotion(bool on) {
    reduceMotion = on;
    Motion::setReduced(on);
}

REGISTER_COMPONENT(MotionOptions, field("reduceMotion", &MotionOptions::reduceMotion),
                   handler("ReduceMotion", &MotionOptions::ReduceMotion));

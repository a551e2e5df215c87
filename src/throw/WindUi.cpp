#include "throw/WindUi.h"

#include <string>

#include "platform/content/Registry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "throw/Shoot.h"

void WindUi::onFrame(float) {
    const Shoot* ring = Shoot::instance.get();
    if (!ring) return;
    if (RectTransform* arrow = windDir.get()) {
        // Only a real change is written: any rectangle change sends the whole layout round again.
        Vec3 s = arrow->localScale();
        const float facing = ring->dirWind <= 3 ? -1.0f : 1.0f;
        if (s.x != facing) {
            s.x = facing;
            arrow->setLocalScale(s);
        }
    }
    if (Text* label = windPower.get()) label->setText(std::to_string(ring->windpower));
}

REGISTER_COMPONENT(WindUi, field("windDir", &WindUi::windDir), field("windPower", &WindUi::windPower));

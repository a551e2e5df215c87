/*
 * Fetches the identifier once, on the first frame, and keeps it even without a label.
 */
#include "services/deviceId.h"

#include "platform/content/Registry.h"
#include "platform/os/OsServices.h"
#include "platform/ui/Text.h"

void deviceId::onFirstFrame() {
    id = OsServices::deviceId();
    if (Text* label = text.get()) label->setText(id);
}

REGISTER_COMPONENT(deviceId, field("text", &deviceId::text), field("id", &deviceId::id));

#pragma once
#include <string>

#include "platform/core/Component.h"

class Text;

/// Shows this game's identifier of the device: a hash kept for this app, never the machine's own id.
class deviceId : public Component {
public:
    Ref<Text> text;
    std::string id;

    void onFirstFrame() override;
};

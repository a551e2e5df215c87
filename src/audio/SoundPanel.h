#pragma once
#include "platform/core/Component.h"

class Toggle;

/// The two sound toggles. The panel keeps its own copy of the switches, which the toggles flip; the
/// settings holder takes them over every frame while the panel exists.
class SoundPanel : public Component {
public:
    static Instance<SoundPanel> instance;

    bool bgSound = true;
    bool sfxSound = true;
    Ref<Toggle> bgSoundTog;
    Ref<Toggle> sfxSoundTog;

    void onCreate() override;  // registers instance, sets the toggles from the holder
    void onFirstFrame() override;

    /// Bound to the music toggle's change event.
    void BgSound();
    /// Bound to the effects toggle's change event.
    void SfxSound();
};

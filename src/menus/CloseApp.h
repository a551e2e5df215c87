#pragma once
#include "platform/core/Component.h"

/// Watches the back key for the whole run. On a menu screen with a screen before it the key goes
/// back there; elsewhere it opens the exit dialog (the object tagged "QuitApp", its first child the
/// panel) and hides the aim marker so that no throw starts behind the dialog.
class CloseApp : public Component {
public:
    static Instance<CloseApp> instance;

    void onCreate() override { instance.claimSurvivor(this); }
    void onFrame(float dt) override;

private:
    void openDialog();
};

#pragma once
#include <string>

#include "platform/core/Component.h"

/// On a menu screen that has a screen before it, the back key (Escape, gamepad B) leads there
/// instead of opening the exit dialog. The back-key watcher asks the registered one.
class BackKeyScene : public Component {
public:
    static Instance<BackKeyScene> instance;

    std::string scene;    ///< the screen before this one
    ObjectRef closeFirst;  ///< an overlay of this screen (the credits) that a back press closes first

    void onCreate() override { instance.claim(this); }
    /// One back press: closes `closeFirst` when it is shown, else loads `scene`.
    void goBack();
};

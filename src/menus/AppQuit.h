#pragma once
#include "platform/core/Component.h"

/// The exit dialog's two buttons. Sits on the dialog object itself (tagged "QuitApp"), whose first
/// child is the panel that Back() hides.
class AppQuit : public Component {
public:
    /// Bound to the quit button: ends the process at once (every progress write is already flushed).
    void Quit();
    /// Bound to the stay button: gives the aiming back and closes the dialog.
    void Back();
};

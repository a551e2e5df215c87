#pragma once
#include <string>

#include "platform/core/Component.h"

/// The options screen's buttons: the credits panel and leaving the screen.
class OptionsController : public Component {
public:
    ObjectRef creditsUI;  ///< the credits panel, flipped by both credits buttons

    /// Bound to a button; loads scene `name` after the click.
    void OptionsMenu(const std::string& name);
    /// Bound to the credits button: shows the panel when it is not shown, hides it when it is.
    void Credits();
    /// Bound to the panel's close button; flips the panel exactly as Credits() does.
    void CloseCredits();
};

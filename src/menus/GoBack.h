#pragma once
#include <string>

#include "platform/core/Component.h"

/// A back button: returns to the screen named on it.
class GoBack : public Component {
public:
    /// Bound to a button; loads scene `name` after the click.
    void GoingBack(const std::string& name);
};

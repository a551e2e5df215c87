#pragma once
#include <string>

#include "platform/core/Component.h"

/// A menu button that opens another screen.
class MenuManager : public Component {
public:
    /// Bound to a button; loads scene `name` after the click.
    void Menus(const std::string& name);
};

#pragma once
#include "platform/core/Component.h"

/// The restart button: starts the play scene over.
class Reset : public Component {
public:
    /// Loads the play scene, replacing the current one.
    void Reseta();
};

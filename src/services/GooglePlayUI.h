#pragma once
#include "platform/core/Component.h"

/// The menu buttons that open the game-services platform's own screens.
class GooglePlayUI : public Component {
public:
    void ShowAchievement();
    void ShowLeaderboard();
};

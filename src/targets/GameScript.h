#pragma once
#include "platform/core/Component.h"

/// The game-over flag of the ad cycle: up when the 15th throw of a cycle is counted, down again
/// (with the counter back at 0) at the 16th. The game itself never ends; the ads read the flag.
class GameScript : public Component {
public:
    bool isGameOver = false;

    static Instance<GameScript> instance;

    void onCreate() override;  // registers instance
    void onFirstFrame() override;
    void onFrame(float dt) override;

private:
    void GameOver();
};

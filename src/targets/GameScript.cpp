#include "targets/GameScript.h"

#include "platform/content/Registry.h"
#include "targets/CountShotADs.h"

Instance<GameScript> GameScript::instance;

void GameScript::onCreate() { instance.claim(this); }

void GameScript::onFirstFrame() { isGameOver = false; }

void GameScript::onFrame(float) {
    CountShotADs::instance.use("GameScript", [this](CountShotADs& ads) {
        // The counter is read afresh at each test: reaching 16 raises the flag, empties the counter
        // and lowers the flag again in the same frame.
        if (ads.shotForAds >= 15) isGameOver = true;
        if (ads.shotForAds >= 16) ads.shotForAds = 0;
        if (ads.shotForAds <= 0) instance.use("GameScript", [](GameScript& g) { g.isGameOver = false; });
    });
}

void GameScript::GameOver() { isGameOver = true; }

REGISTER_COMPONENT(GameScript, field("isGameOver", &GameScript::isGameOver));

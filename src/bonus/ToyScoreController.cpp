/*
 * Hands name and score to the progress store as given, so a caller has to bound the count
 * beforehand.
 */
#include "bonus/ToyScoreController.h"

#include "platform/content/Registry.h"
#include "platform/store/ProgressStore.h"

Instance<ToyScoreController> ToyScoreController::instance;

void ToyScoreController::onCreate() { instance.claim(this); }

void ToyScoreController::SaveToyScore(const std::string& name, int score) { Store::write(name, score); }

REGISTER_COMPONENT(ToyScoreController);

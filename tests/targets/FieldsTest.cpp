/*
 * Compares the registered field names of the target and menu components with fixed lists, type by
 * type, and checks that the score is registered as a static field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/Registry.h"
#include "support/TestWorld.h"

// Scene files set designer values by these names; a field left out of the registration cannot be set.
TEST(TargetFields, EveryDesignerFieldIsRegisteredInOrder) {
    struct Case { const char* type; std::vector<std::string> fields; };
    const Case cases[] = {
        {"CheckScore", {"comboCount"}},
        {"CheckScoreEntry", {"bottles", "beerBottle", "pinBottle", "bucket", "scoredCheck"}},
        {"ScoreManager", {"text", "myscore", "oldScore", "successfulLanding", "comboCount"}},
        {"CountShotADs", {"shotForAds", "shotReset"}},
        {"GameScript", {"isGameOver"}},
        {"SpawnManager", {"targets", "bottleList", "beerList", "pinList", "defaultBottle", "beerBottle", "bowlingPin",
                          "bucket", "time", "moving", "count", "startMoving", "easy", "normal", "hard", "fun", "godmode"}},
        {"MoveBoard", {"moveBoard", "leftPos", "rightPos"}},
        {"MoveWall", {"timer", "maxPos", "minPos", "move"}},
        {"MoveWallSide", {"maxPos", "minPos", "move"}},
        {"RotateWall", {"maxPos", "minPos", "move"}},
        {"LevelSelection", {"levels"}},
        {"ItemsSelections", {"primaryPouch", "frontPouch", "secondaryPouch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Comparing whole vectors makes a missing, extra, renamed or reordered field fail, so a
        // change to a component's registration needs the same change in the table above.
        EXPECT_EQ(registeredFieldNames(c.type), c.fields);
    }
    // The score belongs to the class and not to one object; other tests write
    // ScoreManager::myscore without an instance.
    EXPECT_TRUE(Registry::find("ScoreManager")->field("myscore")->isStatic);
}

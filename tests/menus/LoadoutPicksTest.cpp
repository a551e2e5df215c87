// The loadout screen's toggles into the picks, and the holders that carry them to the play scene.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "menus/BagManager.h"
#include "menus/ItemsSelections.h"
#include "menus/LevelSelection.h"
#include "platform/core/Log.h"
#include "platform/ui/Toggle.h"
#include "support/TestWorld.h"

namespace {
// Tests here go one way: a click or a direct write sets a number in BagManager, and the frame that
// follows brings the toggles and the two holders into line with it. That is why an action is
// followed by frames() before toggles or holders are read.
class LoadoutPicks : public WorldTest {
protected:
    void openScreen() { loadText(readFixture("fixtures/menus/loadout.json"), "loadout.json"); }
    // The result of find() is used unchecked, so the name must exist in the loaded scene.
    Toggle* toggle(const std::string& name) { return world->find("Screen/" + name)->get<Toggle>(); }
    /// Which toggles of a group are on, e.g. "F" over 3 gives "001" when only F3 is on.
    std::string onPattern(const char* prefix, int count) {
        std::string s;
        // Toggles are numbered from 1, so the character at index i - 1 belongs to toggle i: with
        // only R3 on, "R" over 5 gives "00100".
        for (int i = 1; i <= count; ++i) {
            std::string name = prefix;
            name += std::to_string(i);
            s += toggle(name)->isOn() ? '1' : '0';
        }
        return s;
    }
    // Looked up again on each call, because a test may load the screen a second time and must not
    // go on using the earlier BagManager.
    BagManager& bag() { return *BagManager::instance.get(); }
};
}  // namespace

TEST_F(LoadoutPicks, AFreshScreenStartsEveryGroupAtItsFirstItem) {
    openScreen();
    EXPECT_EQ(bag().toggle, 0) << "nothing is picked before the first frame";
    frames(1);
    EXPECT_EQ(onPattern("F", 3), "100");
    EXPECT_EQ(onPattern("R", 5), "10000");
    EXPECT_EQ(onPattern("M", 4), "1000");
    EXPECT_EQ(bag().toggle, 1);
    EXPECT_EQ(bag().toggleFrontPouch, 1);
    EXPECT_EQ(bag().toggleSecPouch, 1);

    // A second visit starts over, whatever was picked on the first.
    toggle("F3")->click();
    toggle("R5")->click();
    toggle("M4")->click();
    // Lets 3, 5 and 4 travel on before the screen is loaded again. Without this frame the holder
    // could still have 1 from the first visit, and the check on secondaryPouch below would prove
    // nothing.
    frames(1);
    openScreen();
    frames(2);
    EXPECT_EQ(onPattern("F", 3), "100");
    EXPECT_EQ(bag().toggleFrontPouch, 1);
    EXPECT_EQ(ItemsSelections::instance->secondaryPouch, 1) << "the holder follows the new screen";
}

TEST_F(LoadoutPicks, APickStoresItsNumberLeavesOnlyItsToggleOnAndReachesTheHolders) {
    // The three numbers are the expected picks and the three strings the expected toggles of each
    // group. Each row clicks one toggle, so the two groups it leaves alone must stay at 1.
    struct Case { const char* click; int floor, ring, mode; const char* floors; const char* rings; const char* modes; };
    const Case cases[] = {
        {"F2", 2, 1, 1, "010", "10000", "1000"},
        {"F3", 3, 1, 1, "001", "10000", "1000"},
        {"R3", 1, 3, 1, "100", "00100", "1000"},
        {"R5", 1, 5, 1, "100", "00001", "1000"},
        {"M3", 1, 1, 3, "100", "10000", "0010"},
        {"M4", 1, 1, 4, "100", "10000", "0001"},
        {"F1", 1, 1, 1, "100", "10000", "1000"},  // the picked toggle again: it stays picked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        // Loading the screen again puts the groups back to 1, so a row does not inherit the pick
        // of the row before it.
        openScreen();
        frames(1);
        // The click has to be accepted even in the last row, where F1 is already on.
        ASSERT_TRUE(toggle(c.click)->click());
        frames(1);
        EXPECT_EQ(bag().toggle, c.floor);
        EXPECT_EQ(bag().toggleFrontPouch, c.ring);
        EXPECT_EQ(bag().toggleSecPouch, c.mode);
        EXPECT_EQ(onPattern("F", 3), c.floors);
        EXPECT_EQ(onPattern("R", 5), c.rings);
        EXPECT_EQ(onPattern("M", 4), c.modes);
        const ItemsSelections& items = *ItemsSelections::instance.get();
        EXPECT_EQ(items.primaryPouch, c.floor);
        EXPECT_EQ(items.frontPouch, c.ring);
        EXPECT_EQ(items.secondaryPouch, c.mode);
        // The mode is the one pick that goes to two holders: secondaryPouch and levels must both
        // show it.
        EXPECT_EQ(LevelSelection::instance->levels, c.mode);
    }
}

TEST_F(LoadoutPicks, TheFramePassSwitchesOnTheToggleOfAStoredNumber) {
    openScreen();
    frames(1);
    // A number stored from elsewhere (the console, a handler) is shown on the next frame; one out of
    // range switches nothing.
    bag().toggle = 3;
    // The ring group has five toggles, so 9 matches none. R1 stays on and the 9 is neither clamped
    // nor reset.
    bag().toggleFrontPouch = 9;
    frames(1);
    // F1 was on before, so the pass must also switch the old toggle off, not just switch F3 on.
    EXPECT_EQ(onPattern("F", 3), "001");
    EXPECT_EQ(onPattern("R", 5), "10000");
    EXPECT_EQ(bag().toggleFrontPouch, 9);
}

TEST_F(LoadoutPicks, TheHoldersKeepTheLastPicksOnceTheScreenIsGone) {
    openScreen();
    frames(1);
    toggle("F2")->click();
    toggle("R4")->click();
    toggle("M4")->click();
    frames(1);
    // Kept to compare identity later: equal numbers alone would not show that the first holder is
    // the one that survived.
    ItemsSelections* kept = ItemsSelections::instance.get();
    // The next scene brings its own holders with other numbers: they give way to the first.
    loadText(R"({"objects": [{"name": "Play", "components": [{"type": "ItemsSelections", "primaryPouch": 3},
                                                              {"type": "LevelSelection", "levels": 2}]}]})",
             "play.json");
    frames(2);
    EXPECT_EQ(world->find("Play"), nullptr) << "the copy removed itself";
    ASSERT_EQ(ItemsSelections::instance.get(), kept);
    EXPECT_EQ(kept->primaryPouch, 2);
    EXPECT_EQ(kept->frontPouch, 4);
    EXPECT_EQ(kept->secondaryPouch, 4);
    EXPECT_EQ(LevelSelection::instance->levels, 4);
}

TEST_F(LoadoutPicks, HoldersWithoutAnyLoadoutStayAtZero) {
    // No BagManager is in this scene, so the holders must get through their frames without a
    // source to read from.
    loadText(R"({"objects": [{"name": "Holders", "components": [{"type": "ItemsSelections"}, {"type": "LevelSelection"}]}]})");
    frames(3);
    EXPECT_EQ(ItemsSelections::instance->primaryPouch, 0);
    EXPECT_EQ(ItemsSelections::instance->frontPouch, 0);
    EXPECT_EQ(ItemsSelections::instance->secondaryPouch, 0);
    EXPECT_EQ(LevelSelection::instance->levels, 0);
}

TEST_F(LoadoutPicks, AGroupShortOfToggleIsToldOnceAndTheOthersStillWork) {
    // SecPouch lists two toggles where the loadout screen has four, and the other two groups are
    // not given at all.
    loadText(R"({"objects": [
      {"name": "M1", "components": [{"type": "Toggle", "onValueChanged": {"target": "Bag#BagManager", "handler": "ToggleSecPouchA"}}]},
      {"name": "M2", "components": [{"type": "Toggle", "onValueChanged": {"target": "Bag#BagManager", "handler": "ToggleSecPouchB"}}]},
      {"name": "Bag", "components": [{"type": "BagManager", "SecPouch": ["M1#Toggle", "M2#Toggle"]}]}]})");
    frames(1);
    world->find("M2")->get<Toggle>()->click();
    // Further frames repeat the same shortage, so a message written per frame would push the count
    // below above 1.
    frames(3);
    EXPECT_EQ(bag().toggleSecPouch, 2);
    EXPECT_FALSE(world->find("M1")->get<Toggle>()->isOn());
    int told = 0;
    // Each match adds 1. The searched text stops before the field's name, so a message about a
    // different field of this component would be counted too.
    for (const std::string& line : Log::tail()) told += line.find("BagManager on Bag: field") != std::string::npos;
    EXPECT_EQ(told, 1);
}

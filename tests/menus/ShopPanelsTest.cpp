// The shop's panel switch and content switch, its two scroll limiters, the play scene's applier of
// the loadout, and the pin slot inventory.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menus/CheckButtonsClicked.h"
#include "menus/ContentScrollLimit.h"
#include "menus/ItemsSelections.h"
#include "menus/PinsInventory.h"
#include "menus/ScrollVerticle.h"
#include "menus/SelectionManager.h"
#include "menus/ShopController.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "support/TestWorld.h"
#include "throw/FollowRing.h"

namespace {
// For tests that bring their own scene text and do not want the shop loaded first.
class ShopWorld : public WorldTest {};

// Each test begins on the category screen with one frame already run, which state() shows as
// "100000". Clicks go straight to the ShopController's methods, without passing through buttons.
class ShopPanels : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        loadText(readFixture("fixtures/menus/shop.json"), "shop.json");
        frames(1);
    }
    ShopController& shop() { return *ShopController::instance.get(); }
    // Looks at the parents too: a list that is switched on under a hidden panel counts as not
    // shown.
    bool shown(const char* path) { return world->find(path)->activeInHierarchy(); }
    /// What is shown, in the order categories, header, panel, rings, floors, bottles.
    std::string state() {
        // One character for each path: "011010" is the header, the panel and the floors list with
        // the categories hidden.
        std::string s;
        for (const char* p : {"Categories", "Header", "Panel", "Panel/Rings", "Panel/Floors", "Panel/Bottles"}) s += shown(p) ? '1' : '0';
        return s;
    }
    std::string flags() { return std::to_string(shop().rings) + std::to_string(shop().backgrounds) + std::to_string(shop().bottles); }
    // The list that the scroll view moves at the moment, which is not always the one on show.
    RectTransform* scrolled() { return world->find("Panel")->get<ScrollRect>()->content.get(); }
    RectTransform* rect(const char* path) { return world->find(path)->get<RectTransform>(); }
};
}  // namespace

TEST_F(ShopPanels, ACategoryOpensItsListFromTheNextFrameAndTheScrollViewMovesIt) {
    // The handler is a member pointer, so one loop body takes all three categories through
    // opening, the next frame and going back.
    struct Case { void (ShopController::*click)(); const char* name; const char* flags; const char* shownAfter; const char* list; };
    // The order of the rows matters: the bottles row expects the scroll view to hold what the
    // floors row left in it.
    const Case cases[] = {
        {&ShopController::RingClick, "rings", "100", "011100", "Panel/Rings/RingContent"},
        {&ShopController::BgClick, "floors", "010", "011010", "Panel/Floors/BackgroundContent"},
        // The targets' list leaves the scroll view on the list seen before.
        {&ShopController::PinClick, "bottles", "001", "011001", "Panel/Floors/BackgroundContent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (shop().*c.click)();
        // The click swaps the categories for the header and the panel and sets the flag at once;
        // the list itself waits for the frame pass that reads the flag.
        EXPECT_EQ(state(), "011000") << "the list comes with the next frame";
        EXPECT_EQ(flags(), c.flags);
        frames(1);
        EXPECT_EQ(state(), c.shownAfter);
        EXPECT_EQ(scrolled(), rect(c.list));
        shop().GoBack();
        EXPECT_EQ(state(), "100000");
        EXPECT_EQ(flags(), "000");
        // A flag left standing would bring its list back in this frame.
        frames(1);
        EXPECT_EQ(state(), "100000") << "closed for good";
    }
}

TEST_F(ShopPanels, AnotherCategoryCannotOpenOverAnOpenOne) {
    shop().RingClick();
    frames(1);
    // With the rings open, this click and the next must leave no trace in the flags, or two lists
    // would show after the frame.
    shop().BgClick();
    shop().PinClick();
    frames(1);
    EXPECT_EQ(flags(), "100");
    EXPECT_EQ(state(), "011100");
    shop().RingClick();  // its own button again changes nothing either
    EXPECT_EQ(flags(), "100");

    shop().GoBack();
    // The same call that was refused above works once GoBack() has cleared the open category.
    shop().BgClick();
    frames(1);
    EXPECT_EQ(state(), "011010");
}

TEST_F(ShopPanels, GoingBackOnTheCategoryScreenOnlyHidesTheContentPanels) {
    // Switched on by hand, so the objects are active while no category flag is set.
    world->find("Panel/Floors")->setActive(true);
    world->find("Panel")->setActive(true);
    shop().GoBack();
    EXPECT_EQ(state(), "101000") << "the panel stays: only the content panels are hidden";
    EXPECT_EQ(flags(), "000");
}

TEST_F(ShopPanels, TheMenuButtonLoadsTheMainMenu) {
    shop().GoMenu();
    EXPECT_TRUE(world->sceneRequested());
}

TEST(ShopScrollLimits, ListsAreHeldBetweenTheirReversedBounds) {
    // maxPos is the lowest allowed value and minPos the highest; with the two crossed, the lowest wins.
    struct Case { float in, lowest, highest, out; };
    // When the bounds are crossed, an input can break both at once: 10 is below the lowest of 50
    // and above the highest of -50. The lowest wins, so both 10 and -80 come out as 50.
    const Case cases[] = {
        {-900, -600, 36, -600}, {-600, -600, 36, -600}, {-100, -600, 36, -100}, {36, -600, 36, 36},
        {300, -600, 36, 36},     {10, 50, -50, 50},    {-80, 50, -50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The same numbers go through both limiters, one along x and the other along y. The 7 on
        // the remaining axis shows that it passes through unchanged.
        const Vec3 x = ContentScrollLimit::limit({c.in, 7, 0}, c.lowest, c.highest);
        EXPECT_FLOAT_EQ(x.x, c.out);
        EXPECT_FLOAT_EQ(x.y, 7) << "the other axis stays";
        const Vec3 y = ScrollVerticle::limit({7, c.in, 0}, c.lowest, c.highest);
        EXPECT_FLOAT_EQ(y.y, c.out);
        EXPECT_FLOAT_EQ(y.x, 7);
    }
    // Depth has a rule of its own, apart from the bounds: below zero it is raised to 0, otherwise
    // it stays. With bounds of -1 and 1, -3 becomes 0 and not -1, and 2.5 is not cut to 1.
    for (auto [z, out] : {std::pair{-3.0f, 0.0f}, {0.0f, 0.0f}, {2.5f, 2.5f}}) {
        EXPECT_FLOAT_EQ(ContentScrollLimit::limit({0, 0, z}, -1, 1).z, out);
        EXPECT_FLOAT_EQ(ScrollVerticle::limit({0, 0, z}, -1, 1).z, out);
    }
}

TEST_F(ShopWorld, ScrollLimitersHoldAListThatWasDraggedPast) {
    // In both components the max field has the smaller number: the row may lie between -600 and
    // 36, the column between 280 and 596.
    loadText(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [1080, 1920, 0]}],
      "children": [
        {"name": "Row", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5, 0], "anchorMax": [0, 0.5, 0], "pivot": [0, 0.5, 0]},
                                       {"type": "ContentScrollLimit", "contentUi": "Canvas/Row", "maxPosX": -600, "minPosX": 36}]},
        {"name": "Column", "components": [{"type": "RectTransform"},
                                          {"type": "ScrollVerticle", "contentUi": "Canvas/Column", "maxPosY": 280, "minPosY": 596}]}
      ]}]})");
    RectTransform* row = world->find("Canvas/Row")->get<RectTransform>();
    RectTransform* column = world->find("Canvas/Column")->get<RectTransform>();
    // The row is held by position() and the column by localPosition(), so each is moved and read
    // in the space its limiter works in.
    row->setPosition({-2000, row->position().y, 0});
    column->setLocalPosition({0, 900, 0});
    frames(1);
    EXPECT_FLOAT_EQ(row->position().x, -600);
    EXPECT_FLOAT_EQ(column->localPosition().y, 596);
    // Now past the opposite ends: 400 has to return to 36 and -50 to 280.
    row->setPosition({400, row->position().y, 0});
    column->setLocalPosition({0, -50, 0});
    frames(1);
    EXPECT_FLOAT_EQ(row->position().x, 36);
    EXPECT_FLOAT_EQ(column->localPosition().y, 280);
}

namespace {
class LoadoutApplier : public WorldTest {
protected:
    // Puts the holder into the world before the play scene is loaded, as the scene reads the picks
    // while it comes up. Without a holder the two numbers are not used.
    void enterPlay(bool withHolder, int floor, int ring) {
        if (withHolder) {
            auto items = std::make_unique<ItemsSelections>();
            items->primaryPouch = floor;
            items->frontPouch = ring;
            // The numbers are set before the component is handed over; from here on the object
            // owns it.
            world->createObject("Holder")->addComponent(std::move(items));
        }
        loadText(readFixture("fixtures/menus/play_loadout.json"), "play_loadout.json");
    }
    std::string shown(std::initializer_list<const char*> names) {
        // Gives one character per name in the order listed, so the strings in the tests depend on
        // the order used in floors() and rings().
        std::string s;
        for (const char* n : names) s += world->find(n)->activeSelf() ? '1' : '0';
        return s;
    }
    std::string floors() { return shown({"Wood", "Court", "Hall"}); }
    std::string rings() { return shown({"White", "Blue", "Life", "Nepal", "Donut"}); }
};
}  // namespace

TEST_F(LoadoutApplier, ShowsOnlyThePickedFloorAndRingAndTheCameraFollowsThatRing) {
    struct Case { int floor, ring; const char* floors; const char* rings; const char* followed; };
    const Case cases[] = {
        {1, 1, "100", "10000", "White"}, {2, 4, "010", "00010", "Nepal"}, {3, 5, "001", "00001", "Donut"},
        {2, 2, "010", "01000", "Blue"},  {1, 3, "100", "00100", "Life"},
        {0, 0, "100", "10000", "White"},  // nothing picked yet: the scene as designed
        {4, 6, "100", "10000", "White"},  // out of range: the same
        {0, 3, "100", "00100", "Life"},   // each group on its own
        {3, 0, "001", "10000", "White"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.floor) + " " + std::to_string(c.ring));
        SetUp();  // a world of its own: the holder outlives scenes
        enterPlay(true, c.floor, c.ring);
        // No frame is run since the load, so the picks must already be applied when loading ends.
        EXPECT_EQ(floors(), c.floors);
        EXPECT_EQ(rings(), c.rings);
        EXPECT_EQ(FollowRing::instance->target.get(), world->find(c.followed));
    }
}

TEST_F(LoadoutApplier, WithoutAHolderThePlaySceneStaysAsDesigned) {
    // With no holder in the world the zeros mean nothing; the applier has to cope with its absence
    // and leave the scene alone.
    enterPlay(false, 0, 0);
    EXPECT_EQ(floors(), "100");
    EXPECT_EQ(rings(), "10000");
    EXPECT_EQ(FollowRing::instance->target.get(), world->find("White"));
}

TEST_F(ShopWorld, PinInventoryTakesItsSlotsInAsItsFlagsAskAndLaysThemOut) {
    // The component names no slots; only the tags mark them. Pin starts inactive, so finding it
    // active later shows that the inventory switched it on.
    loadText(R"({"objects": [
      {"name": "S1", "tag": "Empty1"}, {"name": "S2", "tag": "Empty2"}, {"name": "S3", "tag": "Empty3"},
      {"name": "Pin", "active": false},
      {"name": "Inventory", "components": [{"type": "PinsInventory", "testitems": true, "testitems1": true, "pinsObj": ["Pin"]}]}]})");
    auto* inv = world->find("Inventory")->get<PinsInventory>();
    frames(1);
    // An ASSERT, because the indexed reads below need all three entries.
    ASSERT_EQ(inv->pins.size(), 3u);
    EXPECT_EQ(inv->pins[0].get(), world->find("S1"));
    EXPECT_EQ(inv->pins[1].get(), world->find("S2"));
    EXPECT_EQ(inv->pins[2].get(), world->find("S3"));
    EXPECT_EQ(world->find("S1")->localPosition().x, 125);
    EXPECT_EQ(world->find("S2")->localPosition().y, -140);
    EXPECT_EQ(world->find("S3")->localPosition().y, -250);
    EXPECT_TRUE(world->find("Pin")->activeSelf());
    // The first frame put the slot into the list, and taking it in does not yet count as occupied.
    EXPECT_FALSE(inv->occupied1);
    // This time the slots are already in the list: the flags are set, and the size must stay at 3
    // with no slot added twice.
    frames(1);
    EXPECT_TRUE(inv->occupied1) << "found in the list the second time";
    EXPECT_TRUE(inv->occupied2);
    EXPECT_EQ(inv->pins.size(), 3u);
    EXPECT_EQ(world->find("Pin")->localPosition().y, -140) << "the display object ends on the second slot";
}

TEST(ShopFields, EveryDesignerFieldIsRegisteredInOrderUnderItsGameName) {
    struct Case { const char* type; std::vector<std::string> fields; };
    // These names are the keys that scene files use, such as SecPouch or maxPosX, so a renamed
    // field would no longer match the data. The spelling is part of that, toogles included.
    const Case cases[] = {
        {"BagManager", {"toogles", "toggle", "frontPouch", "toggleFrontPouch", "SecPouch", "toggleSecPouch"}},
        {"ItemsSelections", {"primaryPouch", "frontPouch", "secondaryPouch"}},
        {"LevelSelection", {"levels"}},
        {"ShopController", {"menuItems", "rings", "backgrounds", "bottles"}},
        {"CheckButtonsClicked", {"contents", "scrollRect"}},
        {"ContentScrollLimit", {"contentUi", "maxPosX", "minPosX"}},
        {"ScrollVerticle", {"contentUi", "maxPosY", "minPosY"}},
        {"SelectionManager", {"woodFloor", "basketballFloor", "playhallFloor", "whiteRing", "blueRing", "lifeRing", "nepalRing", "donutRing"}},
        {"PinsInventory", {"pins", "testitems", "testitems1", "pinsObj", "occupied", "occupied1", "occupied2"}},
        {"MainPouchInventory", {"mainPouch", "spaceObj", "pin1", "pin2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Whole lists are compared, so an extra, missing or reordered field fails as well.
        EXPECT_EQ(registeredFieldNames(c.type), c.fields);
    }
}

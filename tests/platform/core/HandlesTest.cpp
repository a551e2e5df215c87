/*
 * Checks the ways one piece of code can hold on to another without owning it: ObjectRef and Ref
 * handles, which turn false when their target is destroyed, and the static Instance slots that
 * components claim in onCreate. Single uses a plain claim, which a later scene may take over,
 * while Keeper claims as a survivor and outlives scene loads. User reaches Single through its slot
 * and must cope when nobody has claimed it.
 */
#include <gtest/gtest.h>

#include "platform/content/Registry.h"
#include "support/TestWorld.h"

namespace {
class Single : public Component {
public:
    static Instance<Single> instance;
    void onCreate() override { instance.claim(this); }
};
Instance<Single> Single::instance;

class Keeper : public Component {
public:
    static Instance<Keeper> instance;
    int created = 0;
    void onCreate() override { instance.claimSurvivor(this); }
};
Instance<Keeper> Keeper::instance;

class User : public Component {
public:
    int calls = 0;
    void poke() {
        // The lambda runs only while a Single is registered, so calls counts the successful uses.
        Single::instance.use("User", [&](Single&) { ++calls; });
    }
};
}  // namespace

REGISTER_COMPONENT(Single);
REGISTER_COMPONENT(Keeper);

namespace {
// Two Singles compete for one slot within a single load. There is one Keeper, so its duplicate
// appears only when the scene is loaded again.
const char* kScene = R"({"objects": [
  {"name": "S", "components": [{"type": "Single"}]},
  {"name": "S2", "components": [{"type": "Single"}]},
  {"name": "K", "components": [{"type": "Keeper"}]}
]})";

class Handles : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The slots are static and outlive each test's world, so a claim from an earlier test has
        // to be cleared.
        Single::instance.reset();
        Keeper::instance.reset();
    }
};
}  // namespace

TEST_F(Handles, RefsTestFalseOnceTheTargetIsDestroyed) {
    Object* a = world->createObject("A");
    Object* b = world->createObject("B", a);
    User* u = b->add<User>();
    ObjectRef ra = a, rb = b;
    Ref<User> ru = u;
    EXPECT_EQ(ra.get(), a);
    EXPECT_EQ(ru.get(), u);
    a->destroy();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb) << "children go with their parent";
    EXPECT_FALSE(ru);
    // Destroyed objects are freed at the end of a frame, so the slot cannot be reused before this.
    frames(1);
    // A new object may reuse the slot; the old handle must not see it.
    Object* c = world->createObject("C");
    EXPECT_FALSE(ra);
    EXPECT_NE(ra.get(), c);
}

TEST_F(Handles, SingletonRegistersFirstAndHandsOverAfterASceneLoad) {
    loadText(kScene, "one");
    ASSERT_TRUE(Single::instance);
    Object* first = &Single::instance->object();
    EXPECT_TRUE(first->name == "S" || first->name == "S2");
    EXPECT_EQ(world->find("S2")->get<Single>() != nullptr, true) << "later copies still live on their own";

    loadText(kScene, "two");
    ASSERT_TRUE(Single::instance) << "the destroyed registration counts as empty";
    EXPECT_NE(Single::instance.get(), nullptr);
    EXPECT_FALSE(Single::instance->destroyed());
}

TEST_F(Handles, SurvivorKeepsTheFirstAndDestroysLaterCopies) {
    loadText(kScene, "one");
    Keeper* k = Keeper::instance.get();
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->object().survivesSceneLoad());
    loadText(kScene, "two");
    frames(1);
    EXPECT_EQ(Keeper::instance.get(), k) << "the first survives the load";
    int keepers = 0;
    for (Component* c : world->components())
        if (dynamic_cast<Keeper*>(c)) ++keepers;
    EXPECT_EQ(keepers, 1) << "the copy in the new scene destroyed its object";
}

TEST_F(Handles, MissingInstanceIsSkippedWithOneLogLine) {
    Object* o = world->createObject("O");
    User* u = o->add<User>();
    u->poke();
    u->poke();
    EXPECT_EQ(u->calls, 0);
    int lines = 0;
    for (auto& l : Log::tail())
        if (l.find("User: no Single is registered") != std::string::npos) ++lines;
    // Two failed uses give one line, so a call repeated every frame does not flood the log.
    EXPECT_EQ(lines, 1);
    world->createObject("S")->add<Single>();
    u->poke();
    EXPECT_EQ(u->calls, 1);
}

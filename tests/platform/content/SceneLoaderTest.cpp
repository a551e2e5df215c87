/*
 * Checks the path from JSON scene text to live objects, and from live objects back to text. Sample
 * is a component with registered fields of many kinds; scene text sets them by name and the tests
 * read them back through the world. The describe functions and describeWorld flatten a whole world
 * into one string, so a scene built from prototypes can be compared with the same scene written
 * out in full. Further tests check that faulty text is refused and leaves the world unchanged,
 * that spawned copies keep their references right, and that each registered field reads back what
 * it was given.
 */
#include <gtest/gtest.h>

#include "platform/content/Registry.h"
#include "platform/core/Camera.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include "platform/content/Assets.h"
#include "platform/core/Log.h"
#include "support/Scratch.h"
#include "support/TestWorld.h"

namespace {
/// One field of every kind the loader knows.
class Sample : public Component {
public:
    // The defaults differ from the values EveryFieldKindLoads expects, so a field that the loader
    // skipped makes that test fail.
    bool flag = false;
    int count = 0;
    float speed = 1;
    std::string label;
    Vec3 offset{};
    Quat turn{};
    Color tint{};
    ObjectRef target;
    Ref<Sample> peer;
    std::vector<ObjectRef> list;
    std::vector<float> numbers;
    Event onUse;
    // Not registered below, so scene text cannot set it. Only Bump changes it, which makes it
    // proof that an event really reached its handler.
    int bumped = 0;
    void Bump(int by) { bumped += by; }
};
}  // namespace

// The quoted names are the ones scene text must use: the fault cases expect "sped" to be refused
// as an unknown field and "Nope" as an unknown handler. A new field in Sample needs an entry here
// before a scene can set it or describe can print it.
REGISTER_COMPONENT(Sample, field("flag", &Sample::flag), field("count", &Sample::count), field("speed", &Sample::speed),
                   field("label", &Sample::label), field("offset", &Sample::offset), field("turn", &Sample::turn),
                   field("tint", &Sample::tint), field("target", &Sample::target), field("peer", &Sample::peer),
                   field("list", &Sample::list), field("numbers", &Sample::numbers), field("onUse", &Sample::onUse),
                   handler("Bump", &Sample::Bump));

namespace {
// Nine significant digits are enough to tell any two different floats apart. 0.1f, for example,
// prints as 0.100000001.
std::string exact(double f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", f);
    return buf;
}

/// A value with every float in full, so two worlds that print alike hold the same numbers.
std::string describe(const FieldValue& v) {
    switch (v.kind) {
    case FieldKind::Float: return exact(v.f);
    case FieldKind::Vec3: return exact(v.v.x) + "," + exact(v.v.y) + "," + exact(v.v.z);
    case FieldKind::Quat: return exact(v.q.x) + "," + exact(v.q.y) + "," + exact(v.q.z) + "," + exact(v.q.w);
    case FieldKind::Color: return exact(v.c.r) + "," + exact(v.c.g) + "," + exact(v.c.b) + "," + exact(v.c.a);
    // Nested values come back through describe, not Registry::format, so floats inside a list keep
    // all nine digits. The numbers 1.5 and 2 print as "[1.5;2;]".
    case FieldKind::List:
    case FieldKind::Record: {
        std::string out = "[";
        for (const FieldValue& e : v.list) out += describe(e) + ";";
        return out + "]";
    }
    default: return Registry::format(v);
    }
}

// Appends one line for the object, then its components and their fields, then its children in the
// same way. Each object's line starts with its full path, so a child under the wrong parent
// changes the text.
void describe(const Object& o, std::string& out) {
    // Wraps a plain transform value in a FieldValue through its FieldTraits, so transforms print
    // with the same precision as registered fields.
    auto value = [](auto x) { FieldValue v; v.kind = FieldTraits<decltype(x)>::kind; FieldTraits<decltype(x)>::to(v, x); return describe(v); };
    out += o.path() + " tag=" + o.tag + " layer=" + std::to_string(o.layer) + " active=" + (o.activeSelf() ? "1" : "0") +
           " p=" + value(o.localPosition()) + " r=" + value(o.localRotation()) + " s=" + value(o.localScale()) + "\n";
    for (auto& c : o.components()) {
        // A component without a registered type still prints, as "#?", so its presence counts in a
        // comparison even though its fields cannot be listed.
        const ComponentType* t = c->type();
        out += "  #" + (t ? t->name : "?") + (c->enabled() ? "" : " disabled") + "\n";
        if (t)
            for (const FieldInfo& f : t->fields) out += "    " + f.name + "=" + describe(f.get(c.get())) + "\n";
    }
    for (const Object* child : o.children()) describe(*child, out);
}

/// Every object path, transform, active flag and registered field value of the world, in order.
std::string describeWorld(const World& w) {
    std::string out;
    for (const Object* r : w.roots()) describe(*r, out);
    return out;
}
}  // namespace

class SceneFiles : public WorldTest {};

TEST_F(SceneFiles, EveryFieldKindLoads) {
    loadText(readFixture("fixtures/scenes/all_fields.json"), "all_fields.json");
    Object* h = world->find("Holder");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->tag, "Bottles");
    EXPECT_EQ(h->layer, 3);
    // A forward vector that ends up along +X means the object was turned a quarter turn. The
    // tolerance allows for rounding in the rotation.
    EXPECT_NEAR((h->rotation() * Vec3::forward()).x, 1, 1e-5);
    // The path lookup must find inactive objects too, since its result is used here without a null
    // check.
    EXPECT_FALSE(world->find("Holder/Child")->activeInHierarchy());
    auto* s = h->get<Sample>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->count, -7);
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->label, "hello");
    EXPECT_EQ(s->offset, Vec3(1, 0, -1));
    EXPECT_NEAR((s->turn * Vec3::right()).y, 1, 1e-5);
    EXPECT_NEAR(s->tint.r, 1.0, 1e-6);
    // A colour byte of 128 is 128 / 255 = 0.50196, and the sRGB curve takes that to ((0.50196 +
    // 0.055) / 1.055) ^ 2.4 = 0.21586. Alpha skips the curve and stays at 0.50196.
    EXPECT_NEAR(s->tint.g, 0.2158605, 1e-5) << "hex colours are sRGB, the game's colours linear";
    EXPECT_NEAR(s->tint.a, 128 / 255.0, 1e-6);
    EXPECT_EQ(s->target.get(), world->find("Holder/Child"));
    EXPECT_EQ(s->peer.get(), world->find("Other")->get<Sample>());
    ASSERT_EQ(s->list.size(), 2u);
    EXPECT_EQ(s->list[1].get(), world->find("Other"));
    EXPECT_EQ(s->numbers, (std::vector<float>{1.5f, 2}));
    // The count goes from 0 to 4 on the peer, not on this component, so the event's target,
    // handler and argument must all have been loaded.
    s->onUse.invoke();
    EXPECT_EQ(s->peer->bumped, 4);
}

TEST_F(SceneFiles, FaultsAreRefusedWholeWithFileObjectAndField) {
    // The message is the start of the expected error, not necessarily the whole of it; see the
    // comparison in refused.
    struct Case { const char* file; const char* message; };
    const Case cases[] = {
        {"bad_syntax.json", "scene: bad_syntax.json: line 2, column 20: syntax error"},
        {"bad_component.json", "scene: bad_component.json: A/B: unknown component \"NoSuchThing\""},
        {"bad_field.json", "scene: bad_field.json: A#Sample: unknown field \"sped\""},
        {"bad_type.json", "scene: bad_type.json: Ring#Sample.speed: expected a number, got \"high\""},
        {"bad_path.json", "scene: bad_path.json: A#Sample.target: no object at path \"A/Missing\""},
        {"bad_handler.json", "scene: bad_handler.json: A#Sample.onUse: \"A#Sample\" has no handler \"Nope\""},
        {"bad_component_path.json", "scene: bad_component_path.json: A#Sample.peer: object \"A\" has no Camera"},
        {"bad_key.json", "scene: bad_key.json: A: unknown key \"postion\""},
        {"bad_list_item.json", "scene: bad_list_item.json: A#Sample.numbers: item 1: expected a number, got [1,\"two\"]"},
        {"bad_prototype_missing.json", "scene: bad_prototype_missing.json: Board/Bottles/b3: prototype \"bottleTrigger\" is not defined"},
        {"bad_prototype_cycle.json", "scene: bad_prototype_cycle.json: prototypes/b/A: prototype \"a\" contains itself: a -> b -> a"},
        {"bad_prototype_field.json", "scene: bad_prototype_field.json: prototypes/p#Sample: unknown field \"sped\""},
        {"bad_prototype_ref.json", "scene: bad_prototype_ref.json: Copy#Sample.target: no object at path \"Missing\""},
        {"bad_set_field.json", "scene: bad_set_field.json: Copy#Sample: unknown field \"sped\""},
        {"bad_set_value.json", "scene: bad_set_value.json: Copy#Sample.speed: expected a number, got \"high\""},
        {"bad_set_component.json", "scene: bad_set_component.json: Copy.set: \"Cap#Sample.count\": Copy/Cap has no Sample"},
        {"bad_set_child.json", "scene: bad_set_child.json: Copy.set: \"Lid#Sample.count\": the copy has no object \"Lid\""},
        {"bad_set_ambiguous.json", "scene: bad_set_ambiguous.json: Copy.set: \"Sample.count\": Copy has 2 Sample components; name one as Sample[0] to Sample[1]"},
        {"bad_set_without_prototype.json", "scene: bad_set_without_prototype.json: A: \"set\" overrides the fields of a prototype's copy"},
        {"bad_number_range.json", "scene: bad_number_range.json: line 1, column 74: field \"speed\": the number 1e400 is out of range"},
    };
    // A good scene is in place; a refused one must leave it as it was.
    loadText(R"({"objects": [{"name": "Keep"}]})");
    // Calls SceneLoader directly, so that the error text can be checked along with the failure.
    auto refused = [&](const std::string& file, const std::string& text, const std::string& message) {
        SCOPED_TRACE(file);
        std::string error;
        EXPECT_FALSE(SceneLoader::loadText(*world, file, text, error));
        // rfind from position 0 can match only at the very start, so this is a "starts with" test
        // and further detail after the message is allowed.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
        EXPECT_NE(world->find("Keep"), nullptr);
        EXPECT_EQ(world->objectCount(), 1u) << "nothing half-loaded";
    };
    for (const Case& c : cases) refused(c.file, readFixture(std::string("fixtures/scenes/") + c.file), c.message);

    // Too deep to keep as fixtures: each would overflow the stack of a recursive parse.
    std::string deepList = R"({"objects": [{"name": "A", "components": [{"type": "Sample", "numbers": )" +
                           std::string(100000, '[') + std::string(100000, ']') + "}]}]}";
    // The text before the list is 72 characters long and leaves 5 brackets open. The 196th bracket
    // of the list is therefore level 201, the first one over the limit, at column 72 + 196 = 268.
    refused("deep_list.json", deepList, "scene: deep_list.json: line 1, column 268: field \"numbers\": nested deeper than 200 levels");
    std::string deepChildren = R"({"objects": [)";
    for (int i = 0; i < 10000; ++i) deepChildren += R"({"name": "c", "children": [)";
    for (int i = 0; i < 10000; ++i) deepChildren += "]}";
    // The opening text is 13 characters and 2 levels, and each repeat adds 27 characters and 2
    // levels. After 99 repeats that is 13 + 99 * 27 = 2686 characters and 200 levels, so the next
    // brace, at column 2687, is one too deep.
    refused("deep_children.json", deepChildren + "]}",
            "scene: deep_children.json: line 1, column 2687: field \"children\": nested deeper than 200 levels");
}

TEST_F(SceneFiles, APrototypeCopyLoadsExactlyLikeTheObjectWrittenOut) {
    // Nested prototypes, a default and a given name, transform, tag and active overrides, indexed and
    // child "set" values, an overridden reference, added components and children.
    loadText(readFixture("fixtures/scenes/prototypes_expanded.json"), "prototypes_expanded.json");
    // Kept as a string because the next load replaces the objects it describes.
    std::string expected = describeWorld(*world);
    loadText(readFixture("fixtures/scenes/prototypes.json"), "prototypes.json");
    EXPECT_EQ(describeWorld(*world), expected);
    EXPECT_EQ(world->find("Rack/H2")->get<Sample>()->target.get(), world->find("Rack/holder"));
    EXPECT_EQ(world->find("Zone")->get<Sample>()->peer.get(), world->find("Other")->get<Sample>())
        << "a reference in a prototype is resolved in the scene, per copy";
}

TEST_F(SceneFiles, SceneNamesAreNeverPaths) {
    // A name comes without its extension, so even "x.json" is refused: the dot is not allowed, nor
    // are slashes, spaces or an empty name.
    for (const char* bad : {"../etc/passwd", "a/b", "", "x.json", "a b"}) EXPECT_FALSE(SceneLoader::validName(bad)) << bad;
    EXPECT_TRUE(SceneLoader::validName("SwipeTest"));
    EXPECT_FALSE(world->loadSceneNow("../../etc/passwd"));
}

TEST_F(SceneFiles, ASceneThatIsNotARegularFileIsRefusedWithoutWaitingOnIt) {
    TempDir assets;
    // This also creates the "scenes" directory itself, which must exist before the pipe can be
    // made inside it.
    std::filesystem::create_directories(assets.path() / "scenes" / "Folder.json");
    ASSERT_EQ(::mkfifo((assets.path() / "scenes" / "Pipe.json").c_str(), 0600), 0);  // no writer: a read would block
    Assets::setDir(assets.path());
    SceneLoader::install(*world);
    for (const char* name : {"Pipe", "Folder"}) {
        SCOPED_TRACE(name);
        Log::clear();
        EXPECT_FALSE(world->loadSceneNow(name));
        EXPECT_TRUE(Log::contains("scene: " + std::string(name) + ".json: is not a regular file"));
    }
    // The asset directory is set for the whole process, so it is put back to the empty path;
    // otherwise later tests would look in this test's temporary directory.
    Assets::setDir({});
}

TEST_F(SceneFiles, SpawnCopiesComponentsAndChildrenAndPointsInnerRefsAtTheCopy) {
    loadText(readFixture("fixtures/scenes/all_fields.json"), "all_fields.json");
    Object* original = world->find("Holder");
    Object* copy = world->spawn(*original);
    ASSERT_NE(copy, original);
    auto* s = copy->get<Sample>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->label, "hello");
    EXPECT_EQ(s->count, -7);
    ASSERT_NE(copy->findChild("Child"), nullptr);
    // Holder carries one reference of each sort: target points at its own child and peer at a
    // component on another object. Only the first may change in the copy.
    EXPECT_EQ(s->target.get(), copy->findChild("Child")) << "a reference inside the tree follows the copy";
    EXPECT_EQ(s->peer.get(), world->find("Other")->get<Sample>()) << "a reference outside stays";
    EXPECT_EQ(copy->position(), original->position());
}

TEST_F(SceneFiles, EveryRegisteredFieldRoundTripsItsDefault) {
    // The registration table cannot drift from the classes: each field reads back what it is given.
    for (const ComponentType* t : Registry::all()) {
        // A type registered without a create function cannot be built from the table, so it is
        // passed over.
        if (!t->create) continue;
        // Staged: no hook runs, so any class can be made in a bare world.
        Object* o = world->createStaged("T_" + t->name, nullptr);
        Component* c = o->addComponent(t->create());
        for (const FieldInfo& f : t->fields) {
            SCOPED_TRACE(t->name + "." + f.name);
            // Reads the default, writes the same value back and reads it again. Comparing the two
            // as text works for every field kind without a comparison for each.
            FieldValue v = f.get(c);
            EXPECT_EQ(v.kind, f.kind);
            f.set(c, v);
            EXPECT_EQ(Registry::format(f.get(c)), Registry::format(v));
        }
        // Dropped before the next type is made, so staged objects do not pile up in the world.
        world->discardStaged({o});
    }
}

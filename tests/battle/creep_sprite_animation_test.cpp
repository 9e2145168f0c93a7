/*
 * Checks the flip-book that draws a walking creep: which of its picture rows a heading selects,
 * how the picture index advances with game time, and how the rows are read from template data. The
 * fixture builds one object holding a renderer, a creep and the animation, and fills only the east
 * and north rows. A test sets the two ends of a leg and runs world frames, or sets the animation's
 * state and calls PlaySprite directly. The outcome is read back from the animation's fields and
 * from the first frame held by the renderer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_components.h"
#include "battle/core/creep_sprite_animation.h"
#include "battle/core/unit_creep.h"
#include "battle_test_util.h"
#include "engine/core/template_store.h"
#include "engine/render/sprite_renderer.h"

namespace {

using Dir = CreepSpriteAnimation::_2DDir;

struct HeadingCase {
    float heading;
    Dir expected;
};

// Each row covers 45 degrees centred on its direction, and an upper bound still belongs to the
// sector below it: 22.5 is N while 22.6 is NE. North wraps around zero, so 337.6 to 359.9 and 0 to
// 22.5 give the same row.
TEST(CreepSpriteDirection, HeadingsPickTheRowOwningTheirSector) {
    const std::vector<HeadingCase> cases = {
        {0.0f, Dir::N},   {22.5f, Dir::N},   {22.6f, Dir::NE},  {67.5f, Dir::NE},
        {67.6f, Dir::E},  {90.0f, Dir::E},   {112.5f, Dir::E},  {112.6f, Dir::SE},
        {157.6f, Dir::S}, {180.0f, Dir::S},  {202.6f, Dir::SW}, {247.6f, Dir::W},
        {270.0f, Dir::W}, {292.6f, Dir::NW}, {337.5f, Dir::NW}, {337.6f, Dir::N},
        {359.9f, Dir::N},
    };
    for (const HeadingCase& c : cases) {
        EXPECT_EQ(CreepSpriteAnimation::DirectionForHeading(c.heading), c.expected) << c.heading;
    }
}

// A creep object with a sprite renderer and its flip-book, the creep standing still until a
// test sets the leg it walks.
class CreepSpriteAnimationTest : public battle_testing::BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        World().SetFixedStep(kFrame);
        engine::SceneObject* object = World().CreateObject("Creep");
        // The object stays inactive until its components, frame rate and rows are in place, so it
        // becomes active fully configured.
        object->SetActive(false);
        renderer = object->AddComponent<engine::SpriteRenderer>();
        creep = object->AddComponent<UnitCreep>();
        anim = object->AddComponent<CreepSpriteAnimation>();
        anim->spriteFrameRate = 10.0f;
        anim->spriteLists[static_cast<size_t>(Dir::E)] = {"e0", "e1", "e2"};
        anim->spriteLists[static_cast<size_t>(Dir::N)] = {"n0", "n1"};
        object->SetActive(true);
    }
    // Writes both ends of the leg directly; the row comes from the direction between them, not
    // from any movement of the creep.
    void Walk(glm::vec3 from, glm::vec3 to) {
        creep->lastTargetPos = from;
        creep->targetPos = to;
    }
    // An empty string stands for a renderer without frames, so a test can compare without checking
    // first.
    std::string Shown() const {
        return renderer->frames.empty() ? std::string() : renderer->frames.front();
    }

    static constexpr float kFrame = 0.05f;
    engine::SpriteRenderer* renderer = nullptr;
    UnitCreep* creep = nullptr;
    CreepSpriteAnimation* anim = nullptr;
};

TEST_F(CreepSpriteAnimationTest, FindsTheCreepAndRendererOnItsObject) {
    EXPECT_EQ(anim->unit.Get(), creep);
    EXPECT_EQ(anim->spriteRenderer.Get(), renderer);
}

TEST_F(CreepSpriteAnimationTest, TheRowFollowsTheLegAndFramesAdvanceOnGameTime) {
    Walk({0, 0, 0}, {4, 0, 0});  // along +x: east
    World().RunFrames(1, kFrame);
    EXPECT_EQ(anim->spriteDir, Dir::E);
    // The starting index is taken as found, and the later checks are relative to it.
    const int first = anim->spriteIdx;
    EXPECT_EQ(Shown(), "e" + std::to_string(first));
    // Ten frames a second at 0.05 s a frame: a new picture every second frame.
    World().RunFrames(2, kFrame);
    EXPECT_EQ(anim->spriteIdx, (first + 1) % 3);
    World().RunFrames(4, kFrame);
    // Four more frames are 0.2 s, or two pictures; with the earlier one that makes three, a full
    // round of the east row back to the first picture.
    EXPECT_EQ(anim->spriteIdx, (first + 3) % 3);
    EXPECT_EQ(Shown(), "e" + std::to_string(anim->spriteIdx));

    Walk({4, 0, 0}, {4, 0, 9});  // along +z: north, the frame count carries over
    const int before = anim->spriteIdx;
    World().RunFrames(2, kFrame);
    EXPECT_EQ(anim->spriteDir, Dir::N);
    // The new row has two pictures, so the running index wraps by two: coming from index 2, the
    // next is 3 % 2 = 1.
    EXPECT_EQ(anim->spriteIdx, (before + 1) % 2);
    EXPECT_EQ(Shown(), "n" + std::to_string(anim->spriteIdx));
}

TEST_F(CreepSpriteAnimationTest, AnEmptyRowShowsNothingButKeepsCounting) {
    // The south row was never filled, which makes it the empty one here.
    anim->spriteDir = Dir::S;
    anim->spriteIdx = 1;
    anim->spriteCD = 0.0f;
    anim->PlaySprite(0.0f);
    anim->PlaySprite(0.1f);
    // Both calls advance the index, 1 to 2 to 3. Without pictures there is no row length to wrap
    // by, so it simply grows.
    EXPECT_EQ(anim->spriteIdx, 3);
    EXPECT_TRUE(renderer->frames.empty());
    anim->spriteDir = Dir::E;
    anim->PlaySprite(0.1f);
    EXPECT_EQ(anim->spriteIdx, 1);  // (3 + 1) wrapped into the three east frames
    EXPECT_EQ(Shown(), "e1");
}

TEST_F(CreepSpriteAnimationTest, ATemplateNamesItsRowsAndRendererByField) {
    // The dot in spriteRenderer refers to the object's own renderer, and spriteDir is given as a
    // number, 3 being NW.
    WriteContent("templates/sprites", R"({"templates": [{"name": "CreepSpriteProbe",
        "layer": 27, "components": [
          {"type": "SpriteRenderer", "fields": {}},
          {"type": "UnitCreep", "fields": {}},
          {"type": "CreepSpriteAnimation", "fields": {"spriteRenderer": ".",
            "spriteList_W": ["w0", "w1"], "spriteList_SE": ["se0"], "spriteFrameRate": 4,
            "spriteDir": 3}}]}]})");
    // The store turns type names into components, so the types must be registered before the asset
    // is loaded.
    RegisterBattleComponents(engine::ComponentRegistry::Global());
    engine::TemplateStore store;
    store.LoadAsset("templates/sprites");
    const engine::SceneObject* probe = store.Find("CreepSpriteProbe");
    ASSERT_NE(probe, nullptr);
    const CreepSpriteAnimation* loaded = probe->GetComponent<CreepSpriteAnimation>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->ListFor(Dir::W), (std::vector<std::string>{"w0", "w1"}));
    EXPECT_EQ(loaded->ListFor(Dir::SE), (std::vector<std::string>{"se0"}));
    EXPECT_TRUE(loaded->ListFor(Dir::E).empty());
    EXPECT_EQ(loaded->spriteDir, Dir::NW);
    EXPECT_FLOAT_EQ(loaded->spriteFrameRate, 4.0f);
    EXPECT_EQ(loaded->spriteRenderer.Get(), probe->GetComponent<engine::SpriteRenderer>());
}

}  // namespace

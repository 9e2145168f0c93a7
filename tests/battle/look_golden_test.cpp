/*
 * Draws battle units and interface icons with the offscreen renderer and compares the pictures
 * with stored golden images, and also checks which look a unit is given. The unit tests share a
 * fixture that loads the battle scene, stops its time and takes the camera away from its usual
 * controllers. A picture test then places units, sets their state, aims the camera and renders:
 * the world becomes a draw list, and the draw list becomes pixels. State has to be set before
 * rendering, because the frames run just before the picture carry it into what is drawn. The icon
 * sheet needs no world and fills its draw list by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/battle_scene.h"
#include "battle/core/creep_db.h"
#include "battle/core/effect_db.h"
#include "battle/core/tower_db.h"
#include "battle/core/unit_creep.h"
#include "battle/core/vornex.h"
#include "battle/field/camera_control.h"
#include "battle/field/camera_framing.h"
#include "battle/field/unit_tower.h"
#include "battle/look/battle_look.h"
#include "battle/look/unit_look.h"
#include "battle_test_util.h"
#include "engine/core/scene_object.h"
#include "engine/core/template_store.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/texture_library.h"
#include "support/golden.h"
#include "test_paths.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The same size goes to the input's screen, to BuildFrame and to the renderer, so layout and
// picture agree. Changing it changes the size of the unit pictures, and their golden images must
// then be made anew.
constexpr int kWidth = 1366;
constexpr int kHeight = 768;
// A spot of empty space away from the road, where the units stand for their picture.
const glm::vec3 kStudio{120.0f, 0.0f, 120.0f};

// The path starts from the source folder given at build time, so it doesn't depend on the
// directory the tests are run from.
std::filesystem::path GoldenFolder() {
    return std::filesystem::path(NG_TEST_SOURCE_DIR) / "golden";
}

// Every tower kind at each of its levels and every creep kind in each of its status looks,
// standing in the battle scene (so they are the units of a battle, with its managers) but away
// from the road, pictured by the software renderer. Time stands still (time scale 0), so the
// picture is the same in every run.
class LookSheetTest : public battle_testing::ShippedDataTest {
  protected:
    // The order matters: the scene is registered before it is loaded by name, and two frames run
    // at normal speed before time is stopped. A failed ASSERT here also keeps the test body from
    // running, so the tests can use cameraObject without checking it.
    void SetUp() override {
        ShippedDataTest::SetUp();
        World().SetFixedStep(kFrame);
        World().GetInput().SetScreenSize({kWidth, kHeight});
        RegisterBattleScene(World());
        World().LoadScene(kBattleSceneName);
        World().RunFrames(2, kFrame);
        World().SetTimeScale(0.0f);
        // The camera is put where the picture needs it; the rig would pull it back.
        engine::Camera* camera = CameraControl::GetMainCam();
        ASSERT_NE(camera, nullptr);
        // The sweep is finished before the component is switched off, so the framing isn't left
        // halfway through a move. Both controllers are optional here; only the camera itself is
        // required.
        if (CameraFraming* framing = World().FindFirst<CameraFraming>()) {
            framing->FinishSweep();
            framing->SetEnabled(false);
        }
        if (CameraControl* rig = CameraControl::instance.Get()) rig->SetEnabled(false);
        cameraObject = camera->Owner();
    }

    // Moves and tilts the camera's parent, not the camera, then backs the camera off along the
    // parent's own z axis. The parent thus stands on the point looked at, and a change of pitch
    // swings the camera around that point at a constant distance. With distance 8.6 the local
    // position is (0, 0, -8.6) whatever the pitch. The camera object must have a parent.
    void Aim(const glm::vec3& at, float pitch, float distance) {
        engine::SceneObject* rig = cameraObject->Parent();
        rig->SetPosition(at);
        rig->SetRotation(engine::Euler(pitch, 0.0f, 0.0f));
        cameraObject->SetLocalPosition({0.0f, 0.0f, -distance});
    }

    // T can't be deduced from the arguments, so callers name the component they expect. The result
    // is null when the template has no such component, and no look is given then; callers check
    // for it before going on. The new object belongs to the world, not to the caller.
    template <class T>
    T* Place(const engine::SceneObject& unitTemplate, const glm::vec3& at, float yaw) {
        engine::SceneObject* object =
            World().Instantiate(unitTemplate, at, engine::Euler(0.0f, yaw, 0.0f), nullptr);
        T* unit = object->GetComponent<T>();
        if (unit != nullptr) BattleLook::GiveLook(*unit);
        return unit;
    }

    engine::Image Render() {
        // Frames still run at time scale 0, with no game time passing. They let the units and
        // their looks take up whatever the test has just changed.
        World().RunFrames(2, kFrame);
        engine::RenderSystem render(std::make_unique<engine::OffscreenRenderer>(kWidth, kHeight));
        engine::DrawList list;
        // BuildFrame fills the list and returns the clear colour, so it has to come before
        // BeginFrame, which needs that colour.
        const engine::Color clear = render.BuildFrame(World(), {kWidth, kHeight}, list);
        engine::Renderer& renderer = render.GetRenderer();
        renderer.BeginFrame(clear);
        renderer.Draw(list);
        // The pixels are copied into an image of their own before the frame ends and the local
        // renderer is destroyed.
        engine::Image image = renderer.ReadPixels();
        renderer.EndFrame();
        return image;
    }

    // Borrowed from the world, and set as the last step of SetUp.
    engine::SceneObject* cameraObject = nullptr;
};

TEST_F(LookSheetTest, EveryTowerKindAtEachLevel) {
    const auto& towers = Tower_DB::GetList(true);
    // Twelve kinds fill the sheet's four columns and three rows. The check also covers the fixed
    // index used for the extra tower further down.
    ASSERT_GE(towers.size(), 12u);
    // Four columns of kinds, three levels side by side in each, three rows.
    std::vector<UnitTower*> placed;
    for (size_t i = 0; i < towers.size(); ++i) {
        const UnitTower& kind = *towers[i];
        const int levels = static_cast<int>(kind.statsList.size());
        // Centres the four columns on the studio spot, at x offsets -5.4, -1.8, 1.8 and 5.4. The
        // row comes from the whole-number division i / 4, done before the cast. For i = 5 and
        // level 2 the tower stands at x = -1.8 + 1.1 = -0.7 and z = 0.
        const float groupX = (static_cast<float>(i % 4) - 1.5f) * 3.6f;
        const float rowZ = (1.0f - static_cast<float>(i / 4)) * 2.1f;
        // A kind with fewer than three levels leaves its remaining places empty; levels past the
        // third are not pictured.
        for (int level = 0; level < std::min(levels, 3); ++level) {
            const glm::vec3 at = kStudio + glm::vec3(groupX + (level - 1) * 1.1f, 0.0f, rowZ);
            auto* tower = Place<UnitTower>(*kind.Owner(), at, 180.0f);
            ASSERT_NE(tower, nullptr) << kind.unitName;
            tower->level = level;
            // Clears the remaining build time so that the tower is pictured finished, unlike the
            // extra one below, which has 1 of its 2 seconds left.
            tower->constructRemained = -1.0f;
            // Not every tower has to have a turret pivot. Where there is one, it is turned 20
            // degrees away from the body's 180, so the picture shows the turret as a part of its
            // own.
            if (engine::SceneObject* pivot = tower->turretPivot.Get()) {
                pivot->SetRotation(engine::Euler(0.0f, 200.0f, 0.0f));
            }
            placed.push_back(tower);
        }
    }
    // One more of the first kind under construction, half done.
    auto* building =
        Place<UnitTower>(*towers[1]->Owner(), kStudio + glm::vec3(0.0f, 0.0f, -4.4f), 180.0f);
    building->constructDuration = 2.0f;
    building->constructRemained = 1.0f;
    Aim(kStudio + glm::vec3(0.0f, 0.0f, -0.6f), 52.0f, 8.6f);
    const engine::Image image = Render();
    for (UnitTower* tower : placed) {
        ASSERT_NE(tower->Owner()->GetComponent<UnitLook>(), nullptr);
    }
    EXPECT_TRUE(golden::MatchesGolden(image, GoldenFolder(), "look_towers"));
}

TEST_F(LookSheetTest, EveryCreepKindInEachStatusLook) {
    const auto& creeps = Creep_DB::GetList(true);
    ASSERT_GE(creeps.size(), 8u);
    // Columns: the kinds and a boss; rows: plain, just hit, slowed, stunned, shielded.
    const int rows = 5;
    std::vector<std::pair<UnitCreep*, int>> placed;
    // Runs one step past the last kind on purpose: the index is held at the last kind, and that
    // extra column becomes the boss. With 8 kinds there are 9 columns, from x = -5.8 to 5.8,
    // centred on the studio spot.
    for (size_t i = 0; i <= creeps.size(); ++i) {
        const UnitCreep& kind = *creeps[std::min(i, creeps.size() - 1)];
        for (int row = 0; row < rows; ++row) {
            const glm::vec3 at =
                kStudio + glm::vec3((static_cast<float>(i) - creeps.size() * 0.5f) * 1.45f, 0.0f,
                                    (2.0f - static_cast<float>(row)) * 1.35f);
            auto* creep = Place<UnitCreep>(*kind.Owner(), at, 200.0f);
            ASSERT_NE(creep, nullptr);
            if (i == creeps.size()) creep->IsBoss = true;
            placed.emplace_back(creep, row);
        }
    }
    // The creeps live through two frames unharmed first, so the loss of hp below comes as a change
    // from what was there before.
    World().RunFrames(2, kFrame);
    const Effect* slow = Effect_DB::GetPrefab(0);
    const Effect* stun = Effect_DB::GetPrefab(1);
    ASSERT_NE(slow, nullptr);
    ASSERT_NE(stun, nullptr);
    for (auto& [creep, row] : placed) {
        switch (row) {
            case 1:
                creep->hp *= 0.6f;  // seen as a hit at the next frame
                break;
            case 2:
                creep->ApplyEffect(*slow);
                break;
            case 3:
                creep->ApplyEffect(*stun);
                break;
            case 4:
                // Raises the full shield to at least 20 before filling 70% of it, so creeps
                // without a shield in their data show one too. A full value of 0 becomes 20 with
                // 14 left; a full value of 50 stays and leaves 35.
                creep->statsList[0].sh = std::max(creep->statsList[0].sh, 20.0f);
                creep->sh = creep->statsList[0].sh * 0.7f;
                break;
            default:
                break;
        }
    }
    Aim(kStudio + glm::vec3(0.0f, 0.0f, -0.3f), 52.0f, 8.8f);
    // Besides drawing, this runs the frames in which the hit, slow and stun take hold, so the
    // checks below must stay after it.
    const engine::Image image = Render();
    for (auto& [creep, row] : placed) {
        const UnitLook* look = creep->Owner()->GetComponent<UnitLook>();
        ASSERT_NE(look, nullptr);
        if (row == 1) {
            EXPECT_LT(look->HitFlash(), 0.05f) << "a hit shows as a flash";
        } else if (row == 2) {
            EXPECT_LT(creep->GetMulSpeed(), 1.0f);
        } else if (row == 3) {
            // A creep immune to stuns (the Titan) shows none.
            const auto& immune = creep->effectImmunityList;
            // The 1 looked for is the same number the stun effect was fetched with above, so the
            // two must change together.
            const bool stunnable = std::find(immune.begin(), immune.end(), 1) == immune.end();
            EXPECT_EQ(creep->IsStunned(), stunnable) << creep->unitName;
        }
    }
    EXPECT_TRUE(golden::MatchesGolden(image, GoldenFolder(), "look_creeps"));
}

// The battle's own view of a crowded field (the backdrop, the road, glows, shots' trails, HP
// bars) drawn by the software renderer's own rasteriser is SDL's picture to the pixel.
TEST_F(LookSheetTest, CrowdedFieldDrawsAsSdlAlone) {
    const auto& towers = Tower_DB::GetList(true);
    const auto& creeps = Creep_DB::GetList(true);
    for (int i = 0; i < 48; ++i) {
        // Spreads the creeps evenly along z from -14 to just short of 14, about 0.58 apart, so i =
        // 24 stands at 0. The x offset cycles through -0.6, 0 and 0.6, which makes three files.
        const float along = -14.0f + 28.0f * static_cast<float>(i) / 48.0f;
        auto* creep = Place<UnitCreep>(*creeps[i % creeps.size()]->Owner(),
                                       {static_cast<float>(i % 3 - 1) * 0.6f, 0.0f, along}, 0.0f);
        ASSERT_NE(creep, nullptr);
        // Every fourth creep, 12 in all, is damaged so that the field has hp at different levels.
        if (i % 4 == 0) creep->hp *= 0.5f;
    }
    for (int i = 0; i < 12; ++i) {
        auto* tower =
            Place<UnitTower>(*towers[i % towers.size()]->Owner(),
                             {i % 2 == 0 ? -2.5f : 2.5f, 0.0f, -12.0f + 2.2f * i}, 30.0f * i);
        ASSERT_NE(tower, nullptr);
        tower->constructRemained = -1.0f;
    }
    engine::SceneObject* rig = cameraObject->Parent();
    // Passing the rig's present position keeps the battle's own viewpoint; only pitch and distance
    // change.
    Aim(rig->Position(), 50.0f, 24.0f);
    World().RunFrames(2, kFrame);
    // This render system only builds the draw list, so it is given no renderer. Both renderers
    // below draw that one list, which leaves the rasteriser as the only difference between the
    // pictures.
    engine::RenderSystem render(nullptr);
    engine::DrawList list;
    const engine::Color clear = render.BuildFrame(World(), {kWidth, kHeight}, list);
    engine::Image pictures[2];
    for (int own = 0; own < 2; ++own) {
        engine::OffscreenRenderer renderer(kWidth, kHeight);
        renderer.UseOwnRasterizer(own == 1);
        ASSERT_EQ(renderer.OwnRasterizerActive(), own == 1);
        renderer.BeginFrame(clear);
        renderer.Draw(list);
        pictures[own] = renderer.ReadPixels();
        if (own == 1) {
            // Shows that the own rasteriser really did the drawing. Without this, a picture drawn
            // entirely by SDL would match as well and prove nothing.
            EXPECT_GT(renderer.Stats().ownTriangles, 1000u);
        }
    }
    // The loop below reads both buffers at the same offsets, so unequal sizes must end the test
    // here.
    ASSERT_EQ(pictures[0].rgba.size(), pictures[1].rgba.size());
    size_t differing = 0;
    // Steps four bytes at a time, one pixel's channels, so a pixel that is wrong in three channels
    // counts once. No tolerance is allowed.
    for (size_t i = 0; i < pictures[0].rgba.size(); i += 4) {
        const auto own = pictures[1].rgba.begin() + static_cast<std::ptrdiff_t>(i);
        differing +=
            std::equal(own, own + 4, pictures[0].rgba.begin() + static_cast<std::ptrdiff_t>(i)) ? 0
                                                                                                : 1;
    }
    EXPECT_EQ(differing, 0u);
}

// The looks come from the units' data, so a template without a look gets a fitting one.
TEST_F(LookSheetTest, ALookFollowsTheUnitsData) {
    struct Case {
        const char* templateName;
        UnitLook::Kind kind;
    };
    for (const Case& c :
         {Case{"TowerGold", UnitLook::Kind::Extractor},
          Case{"TowerBlaster", UnitLook::Kind::Blaster}, Case{"TowerCryo", UnitLook::Kind::Cryo},
          Case{"TowerRailgun", UnitLook::Kind::Railgun},
          Case{"TowerPowerRelay", UnitLook::Kind::Relay},
          Case{"TowerMissile", UnitLook::Kind::Missile},
          Case{"TowerShockwave", UnitLook::Kind::Pulse}, Case{"TowerMine", UnitLook::Kind::Mine},
          Case{"TowerHellfire", UnitLook::Kind::Missile}, Case{"CreepScout", UnitLook::Kind::Scout},
          Case{"CreepCrawler", UnitLook::Kind::Crawler}, Case{"CreepBrute", UnitLook::Kind::Brute},
          Case{"CreepWasp", UnitLook::Kind::Flyer}, Case{"CreepTitan", UnitLook::Kind::Walker},
          Case{"CreepPulsar", UnitLook::Kind::Pulsar}, Case{"CreepWarden", UnitLook::Kind::Warden},
          Case{"CreepHive", UnitLook::Kind::Hive}}) {
        const engine::SceneObject* unitTemplate =
            engine::TemplateStore::Global().Find(c.templateName);
        ASSERT_NE(unitTemplate, nullptr) << c.templateName;
        // The templates are asked directly, without placing a unit. A template is tried as a tower
        // first and then as a creep, and both are handled as a Unit from there on.
        const Unit* unit = unitTemplate->GetComponent<UnitTower>();
        if (unit == nullptr) unit = unitTemplate->GetComponent<UnitCreep>();
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(UnitLook::KindOf(*unit), c.kind) << c.templateName;
    }
}

TEST_F(LookSheetTest, ANewUnitWithoutALookGetsOne) {
    // A creep template as another helper might add it: only a flat placeholder shape.
    auto bare = std::make_unique<engine::SceneObject>("CreepNew");
    bare->SetLayer(Vornex::GetLayerCreep());
    auto* placeholder = bare->AddComponent<engine::ShapeRenderer>();
    UnitCreep* creep = bare->AddComponent<UnitCreep>();
    creep->IsBoss = true;
    creep->unitRadius = 0.6f;
    auto* made = World().Instantiate(*bare, kStudio, engine::Euler(0, 0, 0), nullptr);
    // Called by hand on the placed copy, in place of the direct GiveLook call that Place makes, so
    // this covers the way in for units that arrive by themselves. The checks look at the copy, not
    // at the bare template.
    Vornex::OnNewUnit(made->GetComponent<UnitCreep>());
    const UnitLook* look = made->GetComponent<UnitLook>();
    ASSERT_NE(look, nullptr);
    // The placeholder is switched off, not removed, so it can still be fetched here.
    EXPECT_FALSE(made->GetComponent<engine::ShapeRenderer>()->Enabled())
        << "the placeholder gives way";
    (void)placeholder;
}

}  // namespace

namespace {

// Every picture of content/textures (the icons of the design data and the bar marks), in name
// order on a dark sheet, as the interface draws them.
TEST(IconSheetTest, EveryIconOnOneSheet) {
    std::vector<std::string> names;
    const std::filesystem::path folder = engine::TextureLibrary::DefaultFolder();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".png") names.push_back(entry.path().stem().string());
    }
    // A directory is listed in no guaranteed order, so sorting keeps each icon in the same cell on
    // every machine. A new picture shifts all those after it, and the golden image must then be
    // renewed.
    std::sort(names.begin(), names.end());
    ASSERT_GT(names.size(), 150u);
    constexpr int kCell = 56;
    constexpr int kColumns = 24;
    // Rounds up so that a partly filled last row still gets its space: 151 names give 174 / 24 = 7
    // rows.
    const int rows = static_cast<int>((names.size() + kColumns - 1) / kColumns);
    engine::OffscreenRenderer renderer(kColumns * kCell, rows * kCell);
    ASSERT_TRUE(renderer.Valid());
    engine::DrawList list;
    for (size_t i = 0; i < names.size(); ++i) {
        const float x = static_cast<float>(i % kColumns) * kCell;
        const float y = static_cast<float>(i / kColumns) * kCell;
        // Leaves a margin of 4 pixels on each side, so a 56 pixel cell holds a 48 pixel icon. Icon
        // 25 is in column 1 of row 1 and starts at (60, 60). The white colour leaves the icon's
        // own colours unchanged.
        list.AddRect({x + 4, y + 4, kCell - 8, kCell - 8}, engine::Color(1.0f), names[i]);
    }
    renderer.BeginFrame(engine::Color(0.08f, 0.1f, 0.15f, 1.0f));
    renderer.Draw(list);
    const engine::Image image = renderer.ReadPixels();
    renderer.EndFrame();
    EXPECT_TRUE(golden::MatchesGolden(image, GoldenFolder(), "look_icons"));
}

}  // namespace

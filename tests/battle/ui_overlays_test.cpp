/*
 * Checks the battle's overlays: HP bars over units, progress bars at working towers and floating
 * damage texts. A test builds a small template under a plain canvas, hands it to an overlay
 * component, then starts units or raises Vornex events and steps frames by hand. It reads the
 * results from the overlay's item list, where an item holds the unit or tower it follows, its
 * widgets and its scene object. Pool size and reuse are checked along with position, fill and
 * alpha, because freed items go back to later users. The last fixture repeats the HP bar check in
 * the registered battle scene, with the interface system installed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/battle_scene.h"
#include "battle/core/object_pool_manager.h"
#include "battle/core/vornex.h"
#include "battle/field/camera_control.h"
#include "battle/field/spawn_manager.h"
#include "battle/ui/ui_construct_overlay_item.h"
#include "battle/ui/ui_control.h"
#include "battle/ui/ui_hp_overlay_item.h"
#include "battle/ui/ui_overlay_construct.h"
#include "battle/ui/ui_overlay_hp.h"
#include "battle/ui/ui_overlay_text.h"
#include "battle/ui/ui_text_overlay_item.h"
#include "data/my_level_config.h"
#include "engine/core/template_store.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/services/assets.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tower_test_util.h"

namespace {

using engine::SceneObject;
namespace eui = engine::ui;

// A screen half the reference width, so one pixel is two interface units, seen by an
// orthographic camera at z = -10 looking along +z whose view is 10 world units high: the world
// origin is the screen centre (341.5, 192) and a world unit is 38.4 pixels.
constexpr glm::vec2 kScreen{683.0f, 384.0f};
// The reference width is 1366 units, so 1366 / 683 = 2.
constexpr float kUnitsPerPixel = 2.0f;
// 384 pixels of screen height over 10 world units of view.
constexpr float kPixelsPerWorldUnit = 38.4f;
constexpr glm::vec2 kScreenCentre{341.5f, 192.0f};

// The interface point over a world point in the camera's plane of view.
glm::vec2 ExpectedLocal(glm::vec3 world, float pixelOffsetY = 0.0f) {
    // The offset is in pixels and is added before the scaling, so -20 becomes 40 interface units
    // down. World (0, 0.5, 0) gives pixel (341.5, 211.2) and so the point (683, 422.4).
    const glm::vec2 pixel = kScreenCentre + glm::vec2(world.x, world.y) * kPixelsPerWorldUnit +
                            glm::vec2(0.0f, pixelOffsetY);
    return pixel * kUnitsPerPixel;
}

void ExpectAt(const SceneObject* element, glm::vec2 expected) {
    EXPECT_NEAR(element->LocalPosition().x, expected.x, 0.05f);
    EXPECT_NEAR(element->LocalPosition().y, expected.y, 0.05f);
    EXPECT_FLOAT_EQ(element->LocalPosition().z, 0.0f);
}

// The templates built below carry no CanvasGroup, so the element must have been given one by its
// overlay before this is called; the result is dereferenced unchecked.
float AlphaOf(const SceneObject* element) {
    return element->GetComponent<eui::CanvasGroup>()->Alpha();
}

// A started battle with its platform and creeps (see TowerTest), a main camera and a full-screen
// canvas to hang the overlays' templates on.
class OverlayTest : public tower_testing::TowerTest {
  protected:
    void SetUp() override {
        TowerTest::SetUp();
        World().GetInput().SetScreenSize(kScreen);
        SceneObject* camera = World().CreateObject("Main Camera");
        camera->SetPosition({0.0f, 0.0f, -10.0f});
        auto* lens = camera->AddComponent<engine::Camera>();
        lens->lens.projection = engine::Projection::Orthographic;
        // The orthographic size is half the view height, so 5 gives the 10 world units that
        // kPixelsPerWorldUnit rests on.
        lens->lens.orthographicSize = 5.0f;
        canvas = World().CreateObject("BattleCanvas");
        canvas->AddComponent<eui::RectTransform>();
    }

    SceneObject* Element(const std::string& name, SceneObject* parent) {
        SceneObject* object = World().CreateObject(name, parent);
        auto* rect = object->AddComponent<eui::RectTransform>();
        // Both anchors at (0, 0) tie the element to the corner that ExpectedLocal measures from,
        // so local positions compare directly.
        rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        return object;
    }
    // A bar: its own slider (HP) over a back image and a fill, the shield slider third.
    SceneObject* BarTemplate(const std::string& name, bool withShield) {
        SceneObject* bar = Element(name, canvas);
        bar->AddComponent<eui::Slider>();
        Element("Back", bar)->AddComponent<eui::Image>();
        Element("Fill", bar)->AddComponent<eui::Image>();
        // Without this child an HP bar has no shield slider to find, and its sliderSH stays empty.
        if (withShield) Element("Shield", bar)->AddComponent<eui::Slider>();
        return bar;
    }

    // The template is set in the callback because the pool is already built from it when
    // AddConfigured returns: tests count the 30 items before any frame has run.
    UIOverlayHP* HPOverlay(bool withShield = true) {
        SceneObject* bar = BarTemplate("HPBar", withShield);
        return AddConfigured<UIOverlayHP>("HPOverlay",
                                          [&](UIOverlayHP& o) { o.rootOverlayItem = bar; });
    }
    UIOverlayConstruct* ConstructOverlay() {
        SceneObject* bar = BarTemplate("ProgressBar", false);
        return AddConfigured<UIOverlayConstruct>(
            "ConstructOverlay", [&](UIOverlayConstruct& o) { o.rootOverlayItem = bar; });
    }
    UIOverlayText* TextOverlay() {
        SceneObject* text = Element("FloatingText", canvas);
        text->AddComponent<eui::Text>()->SetColor(kTemplateColour);
        return AddConfigured<UIOverlayText>("TextOverlay",
                                            [&](UIOverlayText& o) { o.rootOverlayItem = text; });
    }
    // The text tests call this before TextOverlay, so the flag is in place by the time the overlay
    // decides whether to show anything.
    void Settings(bool alwaysShowHP, bool showTexts) {
        AddConfigured<UIControl>("Controller", [&](UIControl& s) {
            s.alwaysShowHPOverlay = alwaysShowHP;
            s.showTextOverlay = showTexts;
        });
    }

    // A creep with `fullShield` shield points, standing at `at`.
    UnitCreep* Creep(glm::vec3 at, float fullShield = 0.0f) {
        UnitCreep* prefab = CreepTemplate("Creep", [&](UnitCreep& c) {
            // Speed 0 keeps the creep where a test puts it, and regeneration 0 keeps a shield
            // value that a test writes. With 100 full hit points, hp / 100 is the expected bar
            // value.
            c.statsList[0].speed = 0.0f;
            c.statsList[0].hp = 100.0f;
            c.statsList[0].sh = fullShield;
            c.statsList[0].shRegen = 0.0f;
        });
        UnitCreep* creep = Start(prefab, path);
        // The move comes after the start, so a bar handed out during the start is still at the
        // spawn point until the next frame.
        creep->Owner()->SetPosition(at);
        return creep;
    }

    // Finds the bar by the unit it follows, so a bar that has been taken back is no longer found;
    // tests that check a freed bar fetch the pointer beforehand. Pass a real unit, since null
    // would match a free bar.
    static const UIHPOverlayItem* BarOf(const UIOverlayHP& overlay, const Unit* unit) {
        for (const auto& item : overlay.overlayItemList) {
            if (item->unit.Get() == unit) return item.Get();
        }
        return nullptr;
    }
    // Counts objects by their own switch, whatever the state of their parents.
    static int ActiveCount(const std::vector<SceneObject*>& objects) {
        int count = 0;
        for (const SceneObject* object : objects) count += object->ActiveSelf() ? 1 : 0;
        return count;
    }
    template <class Item>
    static std::vector<SceneObject*> Objects(const std::vector<engine::Ref<Item>>& items) {
        std::vector<SceneObject*> objects;
        for (const auto& item : items) objects.push_back(item->Owner());
        return objects;
    }

    void Frame() { World().RunFrames(1, kFrame); }

    // Unlike the white and red used in the colour test, so a label showing it must have taken it
    // from the template.
    static constexpr engine::Color kTemplateColour{1.0f, 0.8f, 0.2f, 1.0f};
    SceneObject* canvas = nullptr;
};

// ---- HP bars ---------------------------------------------------------------------------------

TEST_F(OverlayTest, APoolOfThirtyBarsWaitsSwitchedOffAfterTheFirstFrame) {
    UIOverlayHP* overlay = HPOverlay();
    ASSERT_EQ(overlay->overlayItemList.size(), 30u);
    // The template itself serves as the first of the thirty bars, which leaves 29 copies; item 5
    // below is one of them.
    EXPECT_EQ(overlay->overlayItemList[0]->Owner(), overlay->rootOverlayItem.Get());
    Frame();
    EXPECT_EQ(ActiveCount(Objects(overlay->overlayItemList)), 0);
    // Each copy found its own widgets, not the template's.
    const UIHPOverlayItem* copy = overlay->overlayItemList[5].Get();
    EXPECT_EQ(copy->slider->Owner(), copy->Owner());
    EXPECT_EQ(copy->sliderSH->Owner()->Parent(), copy->Owner());
}

TEST_F(OverlayTest, AStartingUnitGetsABarThatFollowsItsScreenPointAndShowsItsRatios) {
    UIOverlayHP* overlay = HPOverlay();
    Frame();
    UnitCreep* creep = Creep({1.0f, -2.0f, 0.0f}, 50.0f);
    // The bar is already assigned here, because starting the creep announces it to the overlay
    // without waiting for a frame.
    const UIHPOverlayItem* bar = BarOf(*overlay, creep);
    ASSERT_NE(bar, nullptr);
    // Shown at once, before any frame: half a unit above where the creep started (its path's
    // spawn point on the camera's axis).
    EXPECT_TRUE(bar->Owner()->ActiveSelf());
    ExpectAt(bar->Owner(), ExpectedLocal({0.0f, 0.5f, 0.0f}));

    creep->hp = 25.0f;
    creep->sh = 10.0f;
    // Moved after the bar was placed, so the next check proves that the bar follows. World (-2,
    // 1.5) is pixel (264.7, 249.6), doubled to (529.4, 499.2).
    creep->Owner()->SetPosition({-2.0f, 1.0f, 0.0f});
    Frame();
    // 25 of 100 hit points, and below it 10 of 50 shield points.
    EXPECT_FLOAT_EQ(bar->slider->Value(), 0.25f);
    EXPECT_FLOAT_EQ(bar->sliderSH->Value(), 0.2f);
    ExpectAt(bar->Owner(), ExpectedLocal({-2.0f, 1.5f, 0.0f}));
}

struct VisibilityCase {
    const char* name;
    // Goes into the creep's template; hp and shield are written to the started creep.
    float fullShield;
    float hp;  // of 100
    float shield;
    bool alwaysShow;
    // Expected alpha of the bar's canvas group, 0 for hidden and 1 for shown.
    float alpha;
};

TEST_F(OverlayTest, ABarShowsOnlyWhileItsUnitIsHurtOrItsShieldPartlyUsed) {
    // The shield counts as partly used only strictly between empty and full: 20 of 40 shows the
    // bar, while 0 and 40 of 40 do not. A missing hit point shows it whatever the shield, as with
    // 99 of 100.
    const std::vector<VisibilityCase> cases = {
        {"unhurt, no shield", 0, 100, 0, false, 0},
        {"hurt, no shield", 0, 60, 0, false, 1},
        {"unhurt, full shield", 40, 100, 40, false, 0},
        {"unhurt, half shield", 40, 100, 20, false, 1},
        {"unhurt, shield used up", 40, 100, 0, false, 0},
        {"hurt, full shield", 40, 99, 40, false, 1},
        {"unhurt, always shown", 0, 100, 0, true, 1},
    };
    UIOverlayHP* overlay = HPOverlay();
    UIControl* settings = AddConfigured<UIControl>("Controller", [](auto&) {});
    Frame();
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed on the running component, so the bars have to read the setting as they update
        // and not keep a copy from their start.
        settings->alwaysShowHPOverlay = c.alwaysShow;
        UnitCreep* creep = Creep({0.0f, 0.0f, 0.0f}, c.fullShield);
        creep->hp = c.hp;
        creep->sh = c.shield;
        Frame();
        const UIHPOverlayItem* bar = BarOf(*overlay, creep);
        // A hidden bar is still assigned to its unit; it is made invisible through alpha, not
        // taken back.
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(AlphaOf(bar->Owner()), c.alpha);
        // Killing the creep and stepping a frame frees its bar before the next case.
        creep->hp = 0.0f;
        Frame();
    }
}

TEST_F(OverlayTest, AnUnhurtBarAppearsWithTheFirstHitAndABarWithoutShieldChildWorks) {
    // Built without the shield child, so updating the bar must cope with an empty sliderSH.
    UIOverlayHP* overlay = HPOverlay(false);
    Frame();
    UnitCreep* creep = Creep({0.0f, 0.0f, 0.0f});
    Frame();
    const UIHPOverlayItem* bar = BarOf(*overlay, creep);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->sliderSH);
    EXPECT_FLOAT_EQ(AlphaOf(bar->Owner()), 0.0f);
    // 90 of 100 is enough to show the bar on the next frame.
    creep->hp = 90.0f;
    Frame();
    EXPECT_FLOAT_EQ(AlphaOf(bar->Owner()), 1.0f);
}

struct LeaveCase {
    const char* name;
    // Makes the creep leave in one particular way; the test then steps a frame, in which the bar
    // must notice.
    std::function<void(UnitCreep&)> leave;
};

TEST_F(OverlayTest, ABarIsTakenBackWhenItsUnitLeavesAndGoesToTheNextUnit) {
    const std::vector<LeaveCase> cases = {
        {"dies", [](UnitCreep& c) { c.hp = 0.0f; }},
        {"returns to the pool", [](UnitCreep& c) { ObjectPoolManager::Unspawn(c.Owner()); }},
        {"is switched off", [](UnitCreep& c) { c.Owner()->SetActive(false); }},
    };
    UIOverlayHP* overlay = HPOverlay();
    Frame();
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        UnitCreep* creep = Creep({0.0f, 0.0f, 0.0f});
        // Fetched before the creep leaves, since afterwards the bar has no unit to be found by.
        const UIHPOverlayItem* bar = BarOf(*overlay, creep);
        ASSERT_NE(bar, nullptr);
        c.leave(*creep);
        Frame();
        EXPECT_FALSE(bar->Owner()->ActiveSelf());
        EXPECT_FALSE(bar->unit);
        // The inner call starts a second creep, which must receive the very bar just freed and not
        // one of the 29 others.
        EXPECT_EQ(BarOf(*overlay, Creep({1.0f, 0.0f, 0.0f})), bar) << "the freed bar first";
        EXPECT_EQ(overlay->overlayItemList.size(), 30u);
        // The bar now follows the second creep. Returning that one too, and stepping a frame,
        // leaves the bar free for the next case.
        ObjectPoolManager::Unspawn(bar->unit->Owner());
        Frame();
    }
}

TEST_F(OverlayTest, TheThirtyFirstUnitGetsANewBarAndFreedBarsAreReusedFirst) {
    UIOverlayHP* overlay = HPOverlay();
    Frame();
    std::vector<UnitCreep*> creeps;
    // No frame runs between the starts, so 31 units hold bars at once and the pool of 30 has to
    // grow by one.
    for (int i = 0; i < 31; ++i) creeps.push_back(Creep({0.0f, 0.0f, 0.0f}));
    ASSERT_EQ(overlay->overlayItemList.size(), 31u);
    std::vector<const UIHPOverlayItem*> bars;
    for (UnitCreep* creep : creeps) bars.push_back(BarOf(*overlay, creep));
    // Compares each bar with those before it, so no two creeps may share one.
    for (size_t i = 0; i < bars.size(); ++i) {
        ASSERT_NE(bars[i], nullptr) << i;
        for (size_t j = 0; j < i; ++j) EXPECT_NE(bars[i], bars[j]) << i << " and " << j;
    }
    // Both bars are freed in the same frame. The next creep gets the bar of creep 4 and the one
    // after it that of creep 30, so the order in which the creeps were killed here does not decide
    // the hand-out.
    creeps[30]->hp = 0.0f;
    creeps[4]->hp = 0.0f;
    Frame();
    EXPECT_EQ(BarOf(*overlay, Creep({0.0f, 0.0f, 0.0f})), bars[4]);
    EXPECT_EQ(BarOf(*overlay, Creep({0.0f, 0.0f, 0.0f})), bars[30]);
    EXPECT_EQ(overlay->overlayItemList.size(), 31u) << "the pool never shrinks or grows here";
}

TEST_F(OverlayTest, AUnitAnnouncedAgainBeforeItsBarNoticedKeepsOneBar) {
    UIOverlayHP* overlay = HPOverlay();
    Frame();
    UnitCreep* creep = Creep({0.0f, 0.0f, 0.0f});
    // The start has already announced the creep once. This second announcement comes before a
    // frame in which the bar could react, and must not lead to a second bar for the same unit.
    Vornex::OnNewUnit(creep);
    Frame();
    int following = 0;
    for (const auto& item : overlay->overlayItemList) following += item->unit == creep ? 1 : 0;
    EXPECT_EQ(following, 1);
}

TEST_F(OverlayTest, AnOverlayWithoutTemplateIgnoresUnits) {
    // Added without a callback, so rootOverlayItem stays empty and there is nothing to copy. The
    // starting creep must then leave the list empty, and -1 stands for no item available.
    UIOverlayHP* overlay = Add<UIOverlayHP>("Empty");
    Creep({0.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_TRUE(overlay->overlayItemList.empty());
    EXPECT_EQ(overlay->GetUnusedItemIndex(), -1);
}

// ---- progress bars ---------------------------------------------------------------------------

struct WorkCase {
    const char* name;
    std::function<void(UnitTower&)> start;
    bool filling;  // the status rises (build, upgrade) or falls (sale)
};

TEST_F(OverlayTest, AWorkingTowerHasAProgressBarBelowItThatFillsAndGoesWhenTheWorkEnds) {
    // The build case has nothing to start because BuildOn already does it. The ASSERT_TRUE in the
    // upgrade case leaves only its own lambda, so after a refused upgrade the test still goes on
    // to look for the bar.
    const std::vector<WorkCase> cases = {
        {"build", [](UnitTower&) {}, true},
        {"upgrade", [](UnitTower& t) { ASSERT_TRUE(t.Upgrade(0)); }, true},
        {"sale", [](UnitTower& t) { t.Sell(); }, false},
    };
    UIOverlayConstruct* overlay = ConstructOverlay();
    ASSERT_EQ(overlay->overlayItemList.size(), 2u);
    // Checked before any frame: these bars are off as soon as the pool exists.
    EXPECT_EQ(ActiveCount(Objects(overlay->overlayItemList)), 0);
    UnitTower* tpl = Template("Gun", [](UnitTower& t) {
        t.statsList = {Level(10, 6, 10), Level(20, 15, 16)};
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        const WorkCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // Nodes 0, 2 and 4, one per case, because the towers of the earlier cases still stand.
        const int node = static_cast<int>(i) * 2;
        UnitTower* tower = BuildOn(tpl, node);
        ASSERT_NE(tower, nullptr);
        // A new tower starts its build one frame after its own start.
        World().RunFrames(2, kFrame);
        if (std::string(c.name) != "build") {
            Settle(tower);
            Frame();
            // The bar must belong to this work and not to the build, so the build is settled and a
            // frame passed first.
            c.start(*tower);
            Frame();
        }
        const UIConstructOverlayItem* bar = nullptr;
        for (const auto& item : overlay->overlayItemList) {
            if (item->tower == tower) bar = item.Get();
        }
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->Owner()->ActiveSelf());
        // The bar hangs 20 pixels under the tower's screen point, which is 40 interface units at
        // this screen size.
        ExpectAt(bar->Owner(), ExpectedLocal(tower->GetPos(), -20.0f));
        EXPECT_FLOAT_EQ(bar->slider->Value(), tower->GetConstructionStatus());
        const float before = bar->slider->Value();
        RunSeconds(0.2f);
        EXPECT_FLOAT_EQ(bar->slider->Value(), tower->GetConstructionStatus());
        // After 0.2 s the value must have risen for a build or an upgrade; for a sale it must not
        // have.
        EXPECT_EQ(bar->slider->Value() > before, c.filling);
        // A sold tower is removed when its sale ends.
        const engine::Ref<UnitTower> alive = tower;
        // The Ref turns false once the tower is destroyed, while the raw pointer would dangle.
        // Testing it first keeps InConstruction from being called on a removed tower.
        while (alive && alive->InConstruction()) {
            EXPECT_TRUE(bar->Owner()->ActiveSelf());
            Frame();
        }
        // One more frame, in case the bar was updated before the work ended.
        Frame();
        EXPECT_FALSE(bar->Owner()->ActiveSelf());
        EXPECT_FALSE(bar->tower);
    }
    // The three works ran one after another, so the two original bars were enough.
    EXPECT_EQ(overlay->overlayItemList.size(), 2u);
}

TEST_F(OverlayTest, ThreeTowersAtWorkGrowTheProgressPoolByOne) {
    UIOverlayConstruct* overlay = ConstructOverlay();
    UnitTower* tpl = Template("Gun");
    // The builds overlap, so two bars from the pool and one new copy are in use together.
    for (int node : {0, 2, 4}) ASSERT_NE(BuildOn(tpl, node), nullptr);
    World().RunFrames(2, kFrame);
    EXPECT_EQ(overlay->overlayItemList.size(), 3u);
    EXPECT_EQ(ActiveCount(Objects(overlay->overlayItemList)), 3);
}

TEST_F(OverlayTest, SellingInTheMiddleOfAnUpgradeKeepsOneProgressBar) {
    UIOverlayConstruct* overlay = ConstructOverlay();
    UnitTower* tower = Ready(Template("Gun",
                                      [](UnitTower& t) {
                                          t.statsList = {Level(10, 6, 10), Level(20, 15, 16)};
                                      }),
                             3);
    Frame();
    ASSERT_TRUE(tower->Upgrade(0));
    Frame();
    // The sale begins while the upgrade's bar still follows this tower, so the same tower reports
    // work twice and must keep a single bar.
    tower->Sell();
    Frame();
    int following = 0;
    for (const auto& item : overlay->overlayItemList) following += item->tower == tower ? 1 : 0;
    EXPECT_EQ(following, 1);
    // Catches a bar that was left switched on without a tower, which the count above would miss.
    EXPECT_EQ(ActiveCount(Objects(overlay->overlayItemList)), 1);
}

TEST_F(OverlayTest, AProgressBarOfATowerSwitchedOffIsFreedAndReused) {
    UIOverlayConstruct* overlay = ConstructOverlay();
    UnitTower* tpl = Template("Gun");
    UnitTower* first = BuildOn(tpl, 0);
    World().RunFrames(2, kFrame);
    const UIConstructOverlayItem* bar = overlay->overlayItemList[0].Get();
    ASSERT_EQ(bar->tower.Get(), first);
    // The tower goes away in the middle of its build, so the bar cannot wait for the work to end
    // before it is freed.
    first->Owner()->SetActive(false);
    Frame();
    EXPECT_FALSE(bar->Owner()->ActiveSelf());
    EXPECT_FALSE(bar->tower);
    // Two more at work fit the two bars: the freed one is handed out again.
    BuildOn(tpl, 2);
    BuildOn(tpl, 4);
    World().RunFrames(2, kFrame);
    // Had the first bar stayed taken, the second of these towers would have forced a third.
    EXPECT_EQ(overlay->overlayItemList.size(), 2u);
    EXPECT_TRUE(bar->Owner()->ActiveSelf());
}

// ---- floating texts --------------------------------------------------------------------------

TEST_F(OverlayTest, AFloatingTextRisesStaysOpaqueForAQuarterSecondThenFadesAndIsReused) {
    Settings(false, true);
    UIOverlayText* overlay = TextOverlay();
    Frame();
    ASSERT_EQ(overlay->overlayItemList.size(), 1u);
    const glm::vec3 hit{1.0f, 0.0f, 0.0f};
    Vornex::TextOverlay("12", hit);
    const UITextOverlayItem* text = overlay->overlayItemList[0].Get();
    EXPECT_TRUE(text->Owner()->ActiveSelf());
    EXPECT_EQ(text->label->GetText(), "12");
    EXPECT_FLOAT_EQ(AlphaOf(text->Owner()), 1.0f);
    const float startY = text->targetPos.y;
    // The half-unit lift is multiplied by the frame time, so the text starts almost at the hit
    // point.
    EXPECT_NEAR(startY, 0.5f * kFrame, 1e-6f) << "a frame's step above the hit, not 0.5";

    // Frames of 0.05 s: (time shown, alpha) after each.
    const std::vector<std::pair<float, float>> expected = {
        {0.05f, 1.0f}, {0.1f, 1.0f}, {0.15f, 1.0f}, {0.2f, 1.0f},
        {0.3f, 0.8f},  {0.4f, 0.4f}, {0.45f, 0.2f},
    };
    // Alpha is 1 up to 0.25 s and then falls evenly to 0 at 0.5 s, or (0.5 - t) / 0.25: at 0.3 s
    // that is 0.8 and at 0.45 s it is 0.2.
    float shown = 0.0f;
    for (const auto& [time, alpha] : expected) {
        // Adding 0.5 rounds to the nearest frame count; a quotient just under 2, as (0.3 - 0.2) /
        // 0.05 may give in floats, would otherwise be cut to 1.
        World().RunFrames(static_cast<int>((time - shown) / 0.05f + 0.5f), 0.05f);
        shown = time;
        SCOPED_TRACE(time);
        ASSERT_TRUE(text->Owner()->ActiveSelf());
        EXPECT_NEAR(AlphaOf(text->Owner()), alpha, 1e-4f);
        // The text rises 0.4 world units a second, so it is 0.12 higher after 0.3 s.
        EXPECT_NEAR(text->targetPos.y - startY, 0.4f * time, 1e-4f);
        ExpectAt(text->Owner(), ExpectedLocal(text->targetPos));
    }
    // The tenth frame completes the half second. It still moves the text, giving 0.4 * 0.5 = 0.2,
    // and then switches it off.
    World().RunFrames(1, 0.05f);
    EXPECT_FALSE(text->Owner()->ActiveSelf());
    EXPECT_NEAR(text->targetPos.y - startY, 0.2f, 1e-4f) << "0.2 world units in total";

    Vornex::TextOverlay("7", hit);
    EXPECT_EQ(overlay->overlayItemList.size(), 1u);
    EXPECT_TRUE(text->Owner()->ActiveSelf());
    // The reused item ended its last showing faded out, so its alpha has to be set back to 1.
    EXPECT_FLOAT_EQ(AlphaOf(text->Owner()), 1.0f);
}

TEST_F(OverlayTest, AFloatingTextIsFreeOnceItsFramesAddUpToHalfASecond) {
    // Frame times whose float sum leaves a crumb of the half second among them.
    const std::vector<std::pair<float, int>> frames = {
        {0.1f, 5}, {0.05f, 10}, {0.01f, 50}, {0.125f, 4}};
    Settings(false, true);
    UIOverlayText* overlay = TextOverlay();
    Frame();
    for (const auto& [frameTime, count] : frames) {
        SCOPED_TRACE(frameTime);
        Vornex::TextOverlay("3", {0.0f, 0.0f, 0.0f});
        const SceneObject* text = overlay->overlayItemList[0]->Owner();
        // Each pair adds up to 0.5 s. The text must last through the frame before the final one
        // and be gone after the final one, so a rounding remainder may not buy it an extra frame.
        World().RunFrames(count - 1, frameTime);
        EXPECT_TRUE(text->ActiveSelf());
        World().RunFrames(1, frameTime);
        EXPECT_FALSE(text->ActiveSelf());
    }
}

TEST_F(OverlayTest, TextsShownTogetherGrowThePoolToTheMostAtOnce) {
    Settings(false, true);
    UIOverlayText* overlay = TextOverlay();
    Frame();
    // No frame passes between the three, so none is free for the next and the pool grows from 1 to
    // 3.
    for (int i = 0; i < 3; ++i) Vornex::TextOverlay(std::to_string(i), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(overlay->overlayItemList.size(), 3u);
    // Longer than the half second a text lasts, so all three are free again and the next text
    // needs no new item.
    RunSeconds(0.6f);
    EXPECT_EQ(ActiveCount(Objects(overlay->overlayItemList)), 0);
    Vornex::TextOverlay("again", {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(overlay->overlayItemList.size(), 3u);
}

TEST_F(OverlayTest, APausedBattleHoldsAFloatingTextWhereItIs) {
    Settings(false, true);
    UIOverlayText* overlay = TextOverlay();
    Frame();
    Vornex::TextOverlay("5", {0.0f, 0.0f, 0.0f});
    // 0.3 s in, the text is already fading at alpha 0.8, so a pause that failed to hold would show
    // in both alpha and height.
    World().RunFrames(6, 0.05f);
    const UITextOverlayItem* text = overlay->overlayItemList[0].Get();
    const float alpha = AlphaOf(text->Owner());
    const float y = text->targetPos.y;
    ASSERT_LT(alpha, 1.0f);
    World().SetTimeScale(0.0f);
    // 2.5 s of unscaled time, far more than the 0.2 s the text has left.
    World().RunFrames(50, 0.05f);
    EXPECT_TRUE(text->Owner()->ActiveSelf());
    EXPECT_FLOAT_EQ(AlphaOf(text->Owner()), alpha);
    EXPECT_FLOAT_EQ(text->targetPos.y, y);
    World().SetTimeScale(1.0f);
    // Four frames would use up the remaining 0.2 s; the fifth is spare.
    World().RunFrames(5, 0.05f);
    EXPECT_FALSE(text->Owner()->ActiveSelf());
}

struct ColourCase {
    const char* name;
    engine::Color given;
    engine::Color shown;
};

TEST_F(OverlayTest, ATextWithATransparentColourTakesTheTemplatesColour) {
    constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
    // A given alpha of 0 means that no colour was chosen, whatever the other channels hold. The
    // cases share one label, so after red the template's colour must come from a kept value and
    // not from the label's current one.
    const std::vector<ColourCase> cases = {
        {"hub event", {1.0f, 1.0f, 1.0f, 0.0f}, kTemplateColour},
        {"given colour", kRed, kRed},
        {"transparent red", {1.0f, 0.0f, 0.0f, 0.0f}, kTemplateColour},
        {"after a given colour", {1.0f, 1.0f, 1.0f, 0.0f}, kTemplateColour},
    };
    Settings(false, true);
    UIOverlayText* overlay = TextOverlay();
    Frame();
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        UIOverlayText::Show("x", {0.0f, 0.0f, 0.0f}, c.given);
        // Long enough for the text to end, so the next case reuses item 0. Fading works on the
        // canvas group, so the label's colour, alpha included, can still be compared afterwards.
        RunSeconds(0.6f);
        EXPECT_EQ(overlay->overlayItemList[0]->label->GetColor(), c.shown);
    }
    EXPECT_EQ(UIOverlayText::GetDefaultColor(), kTemplateColour);
}

struct TextsOffCase {
    const char* name;
    // False leaves the UIControl out altogether, and showTexts then has no effect.
    bool settings;
    bool showTexts;
    MyPlayMode mode;
    bool shown;
};

TEST_F(OverlayTest, FloatingTextsShowOnlyWhenSwitchedOnAndNeverInAGalaxyRun) {
    const std::vector<TextsOffCase> cases = {
        {"no settings", false, false, MyPlayMode::Nomal, false},
        {"switched off", true, false, MyPlayMode::Nomal, false},
        {"switched on", true, true, MyPlayMode::Nomal, true},
        {"daily quest", true, true, MyPlayMode::Dailyquest, true},
        {"gold mode", true, true, MyPlayMode::GoldMode, false},
        {"pirate mode", true, true, MyPlayMode::PirateMode, false},
    };
    for (const TextsOffCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh world. The calls stay paired, because the framework's own SetUp
        // comes before the first case and its TearDown after the last.
        TearDown();
        SetUp();
        // The configuration as it lives across scenes, without its start-up.
        SceneObject* configObject = World().CreateObject("Config");
        // Switched off before the component is added, so the start-up does not run; that is why
        // the instance is assigned by hand below.
        configObject->SetActive(false);
        MyLevelConfig* config = configObject->AddComponent<MyLevelConfig>();
        config->_PlayMode = c.mode;
        MyLevelConfig::instance = config;
        if (c.settings) Settings(false, c.showTexts);
        UIOverlayText* overlay = TextOverlay();
        // A text may be requested before the overlay has had a frame. In the cases that show
        // nothing, this one must not remain visible either.
        Vornex::TextOverlay("before the first frame", {0.0f, 0.0f, 0.0f});
        Frame();
        Vornex::TextOverlay("9", {0.0f, 0.0f, 0.0f});
        // Show is the direct way in, past the event, and has to respect the same switch.
        UIOverlayText::Show("9", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
        EXPECT_EQ(overlay->Owner()->ActiveSelf(), c.shown);
        EXPECT_EQ(ActiveCount(Objects(overlay->overlayItemList)) > 0, c.shown);
        // An overlay that is off must also have dropped its event handler, not just hidden its
        // items.
        EXPECT_EQ(Vornex::onTextOverlayE.Count(), c.shown ? 1u : 0u);
    }
}

}  // namespace

// ---- the shipped battle scene ----------------------------------------------------------------

class BattleSceneOverlayTest : public battle_testing::BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        RegisterBattleScene(World());
        engine::Assets::SetContentDir({});
        engine::TemplateStore::Global().LoadFolder();
        // The full reference width, so here one pixel is one interface unit.
        World().GetInput().SetScreenSize({1366.0f, 768.0f});
        // As in the game: the interface system fits the canvas to the screen, which makes the
        // canvas's world space screen pixels.
        engine::ui::UISystem::Install(World());
    }
};

TEST_F(BattleSceneOverlayTest, CreepsOfARealBattleCarryHPBarsOverTheirScreenPoints) {
    World().LoadScene(kBattleSceneName);
    StepFrames(1);
    ASSERT_TRUE(UIOverlayText::instance);
    EXPECT_TRUE(UIOverlayText::instance->Owner()->ActiveInHierarchy()) << "texts are on";
    // Waits for the first wave to bring a creep, but gives up after 200 frames so that a battle
    // without creeps fails below instead of hanging.
    for (int i = 0; i < 200 && SpawnManager::GetActiveUnitList().empty(); ++i) StepFrames(1);
    // Gives the new creep's bar time to be updated before positions are compared.
    StepFrames(2);
    ASSERT_FALSE(SpawnManager::GetActiveUnitList().empty()) << "no creep came";

    const std::vector<UIOverlayHP*> overlays = World().FindAll<UIOverlayHP>();
    ASSERT_EQ(overlays.size(), 1u);
    const UIOverlayHP& overlay = *overlays[0];
    EXPECT_EQ(overlay.Owner()->Parent()->Name(), "BattleCanvas");
    const engine::Camera* cam = CameraControl::GetMainCam();
    ASSERT_NE(cam, nullptr);
    for (const auto& ref : SpawnManager::GetActiveUnitList()) {
        const Unit* creep = ref.Get();
        // The list can still hold entries whose unit is gone, and those need no bar.
        if (creep == nullptr || creep->IsDestroyed()) continue;
        const UIHPOverlayItem* bar = nullptr;
        for (const auto& item : overlay.overlayItemList) {
            if (item->unit.Get() == creep) bar = item.Get();
        }
        ASSERT_NE(bar, nullptr) << creep->Owner()->Name();
        EXPECT_TRUE(bar->Owner()->ActiveInHierarchy());
        // The canvas's world space is screen pixels, so the bar sits over the creep's head.
        const glm::vec3 pixel = cam->WorldToScreen(creep->GetPos() + glm::vec3(0, 0.5f, 0));
        // Compares world positions, unlike ExpectAt, and takes the expected pixel from the scene's
        // own camera, since the fixed constants above describe only the small test camera.
        EXPECT_NEAR(bar->Owner()->Position().x, pixel.x, 0.5f);
        EXPECT_NEAR(bar->Owner()->Position().y, pixel.y, 0.5f);
    }
}

// The shipped design data gives every ship, drone, pilot and tower what the hangar and the
// tower screen show and sell: pictures that exist, a name, a price, an unlock chapter the
// campaign reaches, ability slots the owned records can hold, opening by the last rank.

#include <filesystem>
#include <set>

#include "data/corvel_value.h"
#include "data/my_level_config.h"
#include "engine/content_dir.h"
#include "hangar/hangar_units.h"
#include "hangar_test_support.h"

namespace {

using hangar_testing::HangarTest;

bool PictureExists(const std::string& name) {
    return !name.empty() && std::filesystem::exists(std::filesystem::path(NG_CONTENT_DIR) /
                                                    "textures" / (name + ".png"));
}

class HangarContentTest : public HangarTest {
  protected:
    const MyLevelConfig& Config() { return *MyLevelConfig::instance; }
    int Chapters() { return static_cast<int>(Config().CampaignChapterInfo.size()); }
};

TEST_F(HangarContentTest, EveryUnitOfEveryTabCanBeShownAndBought) {
    BootWith();
    // Slots a record keeps levels for: four for a ship, three for a drone or a pilot.
    const int slotsOfTab[] = {4, 3, 3};
    std::set<std::string> names;
    for (int tab = 0; tab < hangar_units::kTabCount; ++tab) {
        ASSERT_GT(hangar_units::DesignCount(tab), 1) << "tab " << tab;
        for (int i = 0; i < hangar_units::DesignCount(tab); ++i) {
            SCOPED_TRACE(testing::Message() << "tab " << tab << ", unit " << i);
            const hangar_units::UnitDesign unit = hangar_units::DesignOf(tab, i);
            ASSERT_TRUE(unit.found);
            EXPECT_FALSE(unit.name.empty());
            EXPECT_TRUE(names.insert(unit.name).second) << unit.name << " twice";
            EXPECT_TRUE(PictureExists(unit.picture)) << unit.picture;
            EXPECT_TRUE(PictureExists(unit.lockPicture)) << unit.lockPicture;
            EXPECT_GE(unit.gemPrice, 0);
            EXPECT_GE(unit.unlockChapter, 0);
            EXPECT_LT(unit.unlockChapter, Chapters());
            ASSERT_NE(unit.abilities, nullptr);
            EXPECT_LE(static_cast<int>(unit.abilities->size()), slotsOfTab[tab]);
            for (const SpaceshipAbilityInfo& slot : *unit.abilities) {
                EXPECT_LE(slot.UnlockRank, hangar_units::kLastHangarRank);
                EXPECT_GE(slot.Increment, 0.0f);  // a support aura keeps its strength
                EXPECT_TRUE(PictureExists(CorvelLib::CorvelValue::GetSpriteByType(
                    Config().AllspaceshipAbility, static_cast<int>(slot._SpaceShipAbilityType))));
                EXPECT_NE(
                    CorvelLib::CorvelValue::GetNameAbByType(
                        Config().AllspaceshipAbility, static_cast<int>(slot._SpaceShipAbilityType)),
                    "Null");
            }
        }
    }
    // The starting ship is owned from the first run; every other unit has a price.
    EXPECT_TRUE(Profile().allSpaceShipInfos[0].IsActive);
    for (int tab = 0; tab < hangar_units::kTabCount; ++tab) {
        for (int i = tab == 0 ? 1 : 0; i < hangar_units::DesignCount(tab); ++i)
            EXPECT_GT(hangar_units::DesignOf(tab, i).gemPrice, 0) << tab << "/" << i;
    }
}

TEST_F(HangarContentTest, EveryTowerCanBeShownBoughtAndUpgraded) {
    BootWith();
    const auto& towers = Config().AllTowerLv1;
    ASSERT_GE(towers.size(), 6u);
    for (size_t i = 0; i < towers.size(); ++i) {
        const UnitTemplateInfo& tower = towers[i];
        SCOPED_TRACE(tower.unitName);
        EXPECT_TRUE(PictureExists(tower.icon));
        EXPECT_TRUE(PictureExists(tower.LockSprite));
        EXPECT_GE(tower.MaxRank, 1);
        EXPECT_LE(tower.MaxRank, 8) << "eight stars show the ranks";
        if (!Profile().AllTowerInfo[i].IsActive) {
            EXPECT_GT(tower.TowerPrice, 0);
        }
        ASSERT_FALSE(tower.AllAbilityType.empty());
        for (const TowerAbilitySelect& slot : tower.AllAbilityType) {
            EXPECT_LE(slot.UnlockRank, tower.MaxRank);
            EXPECT_GT(slot.Maxlevel, 0);
            bool described = false;
            for (const AbilityInfo& info : Config().RscAbilitys) {
                if (info._abilityType != slot._ability) continue;
                described = true;
                EXPECT_TRUE(PictureExists(info.AbilitySprite)) << info.AbilitySprite;
                EXPECT_FALSE(info.AbilityName.empty());
            }
            EXPECT_TRUE(described) << slot.NameAb;
        }
    }
}

}  // namespace

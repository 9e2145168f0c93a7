/*
 * Reads the design tables from seven JSON assets into one GameConfigTables and checks the rules
 * that let other code use a list position as an identifier. For each asset, Load gives LoadFile
 * two callbacks: the first binds JSON keys to members of the table object, the second runs once
 * those members are filled and reports a broken rule through the FieldReader, at the key and
 * element concerned. Shipped builds the set on first use and hands out the same object until
 * static state is reset.
 */
#include "data/game_config_tables.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "data/campaign_layout.h"
#include "engine/core/json_fields.h"
#include "engine/core/static_state.h"
#include "engine/services/assets.h"
#include "engine/services/json_util.h"
#include "engine/services/log.h"

namespace {

// Loads one file's share of the tables; false when the file is not there.
bool LoadFile(const char* asset, const std::function<void(engine::FieldVisitor&)>& visit,
              const std::function<void(const engine::FieldReader&)>& check) {
    // A missing asset is logged and tolerated: neither callback runs, so the minimum sizes and
    // counts demanded by its check are not applied to the empty tables. Load ignores the returned
    // false and goes on with the next asset.
    if (!engine::Assets::Exists(asset)) {
        engine::Log::Error(std::string("game configuration: ") + engine::Assets::FileLabel(asset) +
                           " is missing; its tables stay empty");
        return false;
    }
    const auto document = engine::Assets::LoadJson(asset);
    const engine::FieldReader root(*document, engine::Assets::FileLabel(asset));
    root.ExpectObject();
    engine::LoadFields(root, {}, visit);
    // Has to follow LoadFields, because the check callbacks read sizes and ids from the members
    // that visit has just filled, not from the JSON itself.
    check(root);
    return true;
}

// Unit identifiers equal list positions in every table; the screens index by position.
template <class Unit>
void CheckPositions(const engine::FieldReader& root, const char* key,
                    const std::vector<Unit>& units, int Unit::*id) {
    // The member pointer lets one loop serve towers, ships, drones and pilots, whose ids sit in
    // differently named members. Ids 0, 2, 1 fail at position 1, where the id is 2. An empty list
    // passes, so a required minimum needs its own check.
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i].*id != static_cast<int>(i)) {
            root.Field(key).Element(i).Fail("the unit's id " + std::to_string(units[i].*id) +
                                            " differs from its position " + std::to_string(i));
        }
    }
}

// Compares lengths only; the entries of the second list are not matched by id. With 5 entries in
// DataDrones and 6 in AllDrone, the failure is reported on DataDrones, the list named by key.
void CheckAligned(const engine::FieldReader& root, const char* key, size_t size, const char* with,
                  size_t withSize) {
    if (size != withSize) {
        root.Field(key).Fail("has " + std::to_string(size) + " entries, " + with + " has " +
                             std::to_string(withSize) + "; entry i describes unit i of both");
    }
}

// The first records are the level-1 bases of the towers, entry i for tower i; further records
// (other towers of the battle's table, higher levels) follow them.
void CheckTowerRecords(const engine::FieldReader& root,
                       const std::vector<TowerScriptAbleObj>& records, size_t towers) {
    // Comes before the loop, which reads records[i] for every tower and so needs at least that
    // many. A surplus is fine: with 10 towers and 30 records, just the first 10 are held to the
    // level-1 rule.
    if (records.size() < towers) {
        root.Field("DataTowers")
            .Fail("has " + std::to_string(records.size()) + " entries, AllTowerLv1 has " +
                  std::to_string(towers) + "; entry i describes tower i");
    }
    for (size_t i = 0; i < towers; ++i) {
        if (records[i].TowerID != static_cast<int>(i) || records[i].TowerLevel != 1) {
            root.Field("DataTowers")
                .Element(i)
                .Fail("entry " + std::to_string(i) + " must be the level-1 record of tower " +
                      std::to_string(i));
        }
    }
}

// Checks the shape from the outside in: chapters, levels in each chapter, reward rows in each
// level. The counts must match exactly, so a surplus entry is refused just like a missing one.
void CheckCampaign(const engine::FieldReader& root,
                   const std::vector<CampaignChapterInfo>& chapters) {
    // The profile keeps one record per chapter and indexes both lists alike.
    if (chapters.size() != static_cast<size_t>(kCampaignChapters)) {
        root.Field("CampaignChapterInfo")
            .Fail("has " + std::to_string(chapters.size()) + " chapters, the profile keeps " +
                  std::to_string(kCampaignChapters));
    }
    for (size_t c = 0; c < chapters.size(); ++c) {
        // Kept as a reader of its own so that failures further down carry the full path: chapter,
        // level, then reward list.
        const engine::FieldReader chapter = root.Field("CampaignChapterInfo").Element(c);
        const auto& levels = chapters[c].CampainLevelInfos;
        if (levels.size() != static_cast<size_t>(kLevelsPerChapter)) {
            chapter.Field("CampainLevelInfos")
                .Fail("has " + std::to_string(levels.size()) + " levels, a chapter has " +
                      std::to_string(kLevelsPerChapter));
        }
        for (size_t l = 0; l < levels.size(); ++l) {
            if (levels[l].ListCampaignReward.size() != static_cast<size_t>(kStarsPerLevel)) {
                chapter.Field("CampainLevelInfos")
                    .Element(l)
                    .Field("ListCampaignReward")
                    .Fail("needs one reward row per star step (" + std::to_string(kStarsPerLevel) +
                          ")");
            }
        }
    }
}

}  // namespace

// The blocks do not depend on each other, so a missing file empties its own tables and no others.
// A new table needs its Field line here, and a check if other code indexes it by position or pairs
// it with another list.
GameConfigTables GameConfigTables::Load() {
    GameConfigTables t;
    using engine::Field;
    using engine::FieldReader;
    using engine::FieldVisitor;

    LoadFile(
        kTowersAsset,
        [&](FieldVisitor& v) {
            Field(v, "AllTowerLv1", t.AllTowerLv1);
            Field(v, "AllTowerLv1_4", t.AllTowerLv1_4);
            Field(v, "DataTowers", t.DataTowers);
        },
        [&](const FieldReader& root) {
            // Towers 0..3 are owned on a new profile.
            if (t.AllTowerLv1.size() < 4) root.Field("AllTowerLv1").Fail("needs at least 4 towers");
            // Together with the next check this ties both lists to one index: AllTowerLv1[i] and
            // DataTowers[i] both describe tower i.
            CheckPositions(root, "AllTowerLv1", t.AllTowerLv1, &UnitTemplateInfo::TowerID);
            CheckTowerRecords(root, t.DataTowers, t.AllTowerLv1.size());
        });
    LoadFile(
        kSpaceshipsAsset,
        [&](FieldVisitor& v) {
            Field(v, "AllSpaceship", t.AllSpaceship);
            Field(v, "DataSpaceships", t.DataSpaceships);
        },
        [&](const FieldReader& root) {
            // Ship 0 is owned on a new profile.
            if (t.AllSpaceship.empty()) root.Field("AllSpaceship").Fail("needs at least 1 ship");
            CheckPositions(root, "AllSpaceship", t.AllSpaceship, &UnitTemplateInfo::SpaceShipID);
            CheckAligned(root, "DataSpaceships", t.DataSpaceships.size(), "AllSpaceship",
                         t.AllSpaceship.size());
        });
    LoadFile(
        kDronesAsset,
        [&](FieldVisitor& v) {
            Field(v, "AllDrone", t.AllDrone);
            Field(v, "DataDrones", t.DataDrones);
        },
        [&](const FieldReader& root) {
            // Unlike towers and ships, drones have no minimum count, since a new profile owns none
            // of them.
            CheckPositions(root, "AllDrone", t.AllDrone, &UnitTemplateInfo::DroneID);
            CheckAligned(root, "DataDrones", t.DataDrones.size(), "AllDrone", t.AllDrone.size());
        });
    LoadFile(
        kPilotsAsset, [&](FieldVisitor& v) { Field(v, "AllPillot", t.AllPillot); },
        [&](const FieldReader& root) {
            CheckPositions(root, "AllPillot", t.AllPillot, &PilotScriptableObj::PilotID);
        });
    LoadFile(
        kCampaignAsset,
        [&](FieldVisitor& v) {
            Field(v, "TotalLevelGenerator", t.TotalLevelGenerator);
            Field(v, "SubwaveCount", t.SubwaveCount);
            Field(v, "CampaignChapterInfo", t.CampaignChapterInfo);
        },
        [&](const FieldReader& root) {
            CheckCampaign(root, t.CampaignChapterInfo);
            // Held to the same constant as the length of the chapter list, so the number and the
            // list cannot disagree.
            if (t.TotalLevelGenerator != kCampaignChapters) {
                root.Field("TotalLevelGenerator")
                    .Fail("must be " + std::to_string(kCampaignChapters) +
                          ", the chapters of the profile");
            }
        });
    // These tables have no cross-rules, but LoadFile calls check unconditionally and an empty
    // std::function would throw, so a callback that does nothing is passed.
    LoadFile(
        kAbilitiesAsset,
        [&](FieldVisitor& v) {
            Field(v, "RscAbilitys", t.RscAbilitys);
            Field(v, "AllspaceshipAbility", t.AllspaceshipAbility);
        },
        [](const FieldReader&) {});
    LoadFile(
        kResourcesAsset, [&](FieldVisitor& v) { Field(v, "ListResourceInfo", t.ListResourceInfo); },
        [&](const FieldReader& root) {
            if (t.ListResourceInfo.size() != static_cast<size_t>(kResourceTypeCount)) {
                root.Field("ListResourceInfo")
                    .Fail("needs one entry per resource type (" +
                          std::to_string(kResourceTypeCount) + ")");
            }
            // With the length fixed above and every _type equal to its position, each resource
            // type occurs exactly once and can be used as an index. A negative _type turns into a
            // huge size_t in the cast and therefore fails too.
            for (size_t i = 0; i < t.ListResourceInfo.size(); ++i) {
                if (static_cast<size_t>(t.ListResourceInfo[i]._type) != i) {
                    root.Field("ListResourceInfo")
                        .Element(i)
                        .Field("_type")
                        .Fail("entry k describes resource type k");
                }
            }
        });
    return t;
}

// The reference stays valid until the registered reset runs, so code that outlives a reset must
// call Shipped again and not keep the old one. If Load throws, the pointer is still null and the
// next call tries again.
const GameConfigTables& GameConfigTables::Shipped() {
    static std::unique_ptr<GameConfigTables> shipped;
    if (!shipped) {
        shipped = std::make_unique<GameConfigTables>(Load());
        // The reset puts the pointer back to null, which makes the next call read the assets
        // afresh and register again. The lambda needs no capture because shipped is a static.
        engine::StaticState::Register("GameConfigTables", [] { shipped.reset(); });
    }
    return *shipped;
}

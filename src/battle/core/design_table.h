#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"
#include "engine/services/log.h"

namespace engine {
class FieldReader;
}

// Calls `load` with the root of the design file `assetName` ("DB/TowerDB") when the file is
// there; false when it is not. A file that is there but does not read as the table it should
// be throws engine::AssetError naming the file and the field.
bool ReadTableAsset(std::string_view assetName,
                    const std::function<void(const engine::FieldReader&)>& load);

// Resolves the template references of a table file ("@TowerCannon") through the template
// store the executable filled.
engine::Object* ResolveTemplateReference(const std::string& text);

// The loading shared by the design tables: a table reads its file the first time anyone asks it
// for something and keeps it for the rest of the run. A missing file leaves it empty and the
// next call tries again. `Table` names its file in kAssetName and reads it in Load.
template <class Table>
class DesignTable {
  public:
    static inline std::unique_ptr<Table> instance;

    static std::unique_ptr<Table> LoadDB() {
        auto table = std::make_unique<Table>();
        if (!ReadTableAsset(Table::kAssetName,
                            [&](const engine::FieldReader& root) { table->Load(root); })) {
            return nullptr;
        }
        return table;
    }
    static Table* Init() {
        if (!instance) {
            instance = LoadDB();
            if (instance) engine::StaticState::Register(Table::kAssetName, &ResetStatic);
        }
        return instance.get();
    }
    static Table* GetDB() { return Init(); }
    // Forgets the loaded table, as at program start. For tests and tools.
    static void ResetStatic() { instance.reset(); }
};

// Index of the first record in list order with `pID`; -1 when none. Records carry prefabID,
// unit lists hold handles whose empty entries never match.
template <class Record>
int FirstPrefabIndex(const std::vector<Record>& list, int pID) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].prefabID == pID) return static_cast<int>(i);
    }
    return -1;
}
template <class U>
int FirstPrefabIndex(const std::vector<engine::Ref<U>>& list, int pID) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] && list[i]->prefabID == pID) return static_cast<int>(i);
    }
    return -1;
}

template <class Record>
std::vector<int> PrefabIDsOf(const std::vector<Record>& list) {
    std::vector<int> ids;
    ids.reserve(list.size());
    for (const Record& record : list) ids.push_back(record.prefabID);
    return ids;
}
template <class U>
std::vector<int> PrefabIDsOf(const std::vector<engine::Ref<U>>& list) {
    std::vector<int> ids;
    ids.reserve(list.size());
    for (const engine::Ref<U>& unit : list) {
        if (unit) ids.push_back(unit->prefabID);
    }
    return ids;
}

template <class List>
auto* ItemAt(List& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[index] : nullptr;
}

// Re-synchronises a template table: the component list is the master. A missing component is
// filled from its object entry when that object carries one, otherwise dropped (the next entry
// moves up); the object list then follows the component list entry by entry.
template <class U>
void VerifyUnitList(std::vector<engine::Ref<engine::SceneObject>>& objList,
                    std::vector<engine::Ref<U>>& unitList) {
    size_t i = 0;
    while (i < unitList.size()) {
        if (unitList[i]) {
            engine::SceneObject* owner = unitList[i]->Owner();
            if (i < objList.size()) {
                objList[i] = owner;
            } else {
                objList.emplace_back(owner);
            }
            ++i;
            continue;
        }
        U* carried = nullptr;
        if (i < objList.size() && objList[i]) carried = objList[i]->template GetComponent<U>();
        if (carried != nullptr) {
            unitList[i] = carried;
            ++i;
        } else {
            unitList.erase(unitList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (objList.size() > unitList.size()) objList.resize(unitList.size());
}

// Warns about every entry whose prefabID an earlier entry already used. `kind` is "Tower" or
// "Creep", `kindLower` the same in lower case.
template <class U>
void WarnDuplicatePrefabIDs(const std::vector<engine::Ref<U>>& unitList, const char* kind,
                            const char* kindLower) {
    std::vector<int> seen;
    for (const engine::Ref<U>& unit : unitList) {
        if (!unit) continue;
        if (std::find(seen.begin(), seen.end(), unit->prefabID) != seen.end()) {
            const std::string name = unit->Owner() != nullptr ? unit->Owner()->Name() : "";
            engine::Log::Warning(std::string(kind) + " prefab - " + name +
                                 " is using a prefabID used by other " + kindLower + " prefab");
        } else {
            seen.push_back(unit->prefabID);
        }
    }
}

// The static facade of a table of plain records keyed by prefabID (abilities, perks, effects):
// `Table` names its record list in `Records()`. Without the table's file every answer is empty.
template <class Table, class Record>
class RecordTable : public DesignTable<Table> {
  public:
    static std::vector<Record>& GetList() {
        if (Table* db = DesignTable<Table>::Init()) return db->Records();
        static std::vector<Record> none;
        none.clear();
        return none;
    }
    static Record* GetItem(int index) { return ItemAt(GetList(), index); }
    static Record* GetPrefab(int pID) { return GetItem(GetPrefabIndex(pID)); }
    static int GetPrefabIndex(int pID) { return FirstPrefabIndex(GetList(), pID); }
    static int GetPrefabIndex(const Record* record) {
        return record != nullptr ? GetPrefabIndex(record->prefabID) : -1;
    }
    static std::vector<int> GetPrefabIDList() { return PrefabIDsOf(GetList()); }
};

// A record table that also holds the icon of its points (ability points, perk points).
template <class Table, class Record>
class PointRecordTable : public RecordTable<Table, Record> {
  public:
    std::string rscIcon;

    static std::string GetRscIcon() {
        Table* db = DesignTable<Table>::Init();
        return db != nullptr ? db->rscIcon : std::string();
    }
    static void SetRscIcon(const std::string& icon) {
        if (Table* db = DesignTable<Table>::Init()) db->rscIcon = icon;
    }
};

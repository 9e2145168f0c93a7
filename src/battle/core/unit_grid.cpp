#include "battle/core/unit_grid.h"

#include <cmath>

#include "battle/core/unit.h"

namespace {

// Rounding in the distance a query's test computes may put a unit a hair inside reach that a
// box of exactly that half-width would leave out; the box is widened by this much and more.
constexpr float kSlackFraction = 1e-3f;
constexpr float kSlack = 0.01f;

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The object whose position the unit reports.
engine::SceneObject* PlaceOf(const Unit& unit) {
    if (engine::SceneObject* t = unit.GetT()) return t;
    return unit.Owner();
}

}  // namespace

UnitGrid::UnitGrid(float cellSize) : cellSize_(cellSize), cells_(cellSize) {}

UnitGrid::~UnitGrid() {
    Clear();
}

UnitGrid::UnitGrid(const UnitGrid& other) : UnitGrid(other.cellSize_) {}

UnitGrid& UnitGrid::operator=(const UnitGrid& other) {
    if (this != &other) {
        Clear();
        cellSize_ = other.cellSize_;
        cells_ = engine::UniformGrid(cellSize_);
    }
    return *this;
}

void UnitGrid::Add(Unit* unit) {
    uint32_t id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& entry = entries_[id];
    entry = Entry{};
    entry.used = true;
    entry.rank = static_cast<uint32_t>(ordered_.size());
    ordered_.push_back(id);
    if (marks_.size() * 64 < ordered_.size()) marks_.push_back(0);
    atRank_.push_back(nullptr);
    ++entryCount_;
    if (unit == nullptr) return;
    entry.unit = unit;
    engine::SceneObject* place = PlaceOf(*unit);
    // A unit listed twice, or an object some other index watches, cannot be told apart by the
    // changes its object reports.
    if (place == nullptr || place->GetTransformWatcher() != nullptr) {
        broken_ = true;
        return;
    }
    entry.watched = place;
    place->SetTransformWatcher(this, id);
    File(id);
}

void UnitGrid::Remove(const Unit* unit, bool all) {
    // Entries are matched as the owner's list matches them: by the unit they still reach, so an
    // entry whose unit is gone stays until the list is cleared.
    if (unit == nullptr) return;
    for (const uint32_t id : ordered_) {
        if (id == kHole || entries_[id].unit.Get() != unit) continue;
        Release(id);
        if (!all) break;
    }
    CloseRanks();
}

void UnitGrid::Release(uint32_t id) {
    Entry& entry = entries_[id];
    Unfile(id);
    if (engine::SceneObject* place = entry.watched.Get();
        place != nullptr && place->GetTransformWatcher() == this) {
        place->SetTransformWatcher(nullptr, 0);
    }
    ordered_[entry.rank] = kHole;
    ++holes_;
    entry = Entry{};
    free_.push_back(id);
    --entryCount_;
}

// Closing up keeps the entries' relative order, which is all a rank stands for.
void UnitGrid::CloseRanks() {
    if (holes_ < 64 || holes_ * 2 < ordered_.size()) return;
    size_t kept = 0;
    for (const uint32_t id : ordered_) {
        if (id == kHole) continue;
        entries_[id].rank = static_cast<uint32_t>(kept);
        ordered_[kept++] = id;
    }
    ordered_.resize(kept);
    atRank_.resize(kept);
    marks_.resize((kept + 63) / 64);
    holes_ = 0;
}

void UnitGrid::Clear() {
    for (uint32_t id = 0; id < entries_.size(); ++id) {
        if (entries_[id].used) Release(id);
    }
    entries_.clear();
    free_.clear();
    stale_.clear();
    loose_.clear();
    ordered_.clear();
    holes_ = 0;
    marks_.clear();
    atRank_.clear();
    cells_.Clear();
    entryCount_ = 0;
    maxRadius_ = 0.0f;
    broken_ = false;
}

void UnitGrid::TransformStale(uint32_t id) {
    if (id >= entries_.size()) return;
    Entry& entry = entries_[id];
    if (!entry.used || entry.stale) return;
    entry.stale = true;
    stale_.push_back(id);
}

void UnitGrid::Refile() {
    for (uint32_t id : stale_) {
        Entry& entry = entries_[id];
        if (!entry.used || !entry.stale) continue;
        entry.stale = false;
        File(id);
    }
    stale_.clear();
}

// Reading the position brings the object's matrix up to date, so its next change is told.
void UnitGrid::File(uint32_t id) {
    Entry& entry = entries_[id];
    const Unit* unit = entry.unit.Get();
    engine::SceneObject* place = entry.watched.Get();
    if (unit == nullptr || place == nullptr) {
        Unfile(id);
        return;
    }
    maxRadius_ = std::max(maxRadius_, unit->GetRadius());
    const glm::vec3 at = place->Position();
    if (!IsFinite(at)) {
        if (!entry.loose) {
            Unfile(id);
            entry.loose = true;
            entry.filed = true;
            loose_.push_back(id);
        }
        return;
    }
    entry.x = at.x;
    entry.z = at.z;
    const glm::ivec3 cell(cells_.CellCoordinate(at.x), cells_.CellCoordinate(0.0f),
                          cells_.CellCoordinate(at.z));
    if (entry.filed && !entry.loose && entry.cell == cell) return;
    Unfile(id);
    entry.cell = cell;
    entry.filed = true;
    cells_.Insert(id, engine::CellRange{cell, cell});
}

void UnitGrid::Unfile(uint32_t id) {
    Entry& entry = entries_[id];
    if (!entry.filed) return;
    if (entry.loose) {
        std::erase(loose_, id);
    } else {
        cells_.Remove(id, engine::CellRange{entry.cell, entry.cell});
    }
    entry.filed = false;
    entry.loose = false;
}

bool UnitGrid::Candidates(const glm::vec3& pos, float range) {
    scratch_.clear();
    if (broken_) return false;
    if (!stale_.empty()) Refile();
    const float reach = range + maxRadius_;
    const float half = reach + std::abs(reach) * kSlackFraction + kSlack;
    if (!IsFinite(pos) || !std::isfinite(half)) return false;
    if (half < 0.0f) return true;  // nothing is closer than a negative distance
    const int ground = cells_.CellCoordinate(0.0f);
    const glm::ivec3 low(cells_.CellCoordinate(pos.x - half), ground,
                         cells_.CellCoordinate(pos.z - half));
    const glm::ivec3 high(cells_.CellCoordinate(pos.x + half), ground,
                          cells_.CellCoordinate(pos.z + half));
    // A box of more cells than entries costs more than the list itself.
    const int64_t cellCount = (int64_t{high.x} - low.x + 1) * (int64_t{high.z} - low.z + 1);
    if (cellCount > static_cast<int64_t>(entryCount_) + 16) return false;
    // The box's corners lie farther than the owner's test reaches: a unit filed beyond its own
    // widened reach on the ground plane is one the test rejects (its distance in space is no
    // shorter), so it is left out here without reading its object's place. Its reach is read
    // from the unit itself, which may have grown since it was filed.
    for (int z = low.z; z <= high.z; ++z) {
        for (int x = low.x; x <= high.x; ++x) {
            const std::vector<uint32_t>* items = cells_.ItemsAt(glm::ivec3(x, ground, z));
            if (items == nullptr) continue;
            for (uint32_t id : *items) {
                const Entry& entry = entries_[id];
                Unit* unit = entry.unit.Get();
                if (unit == nullptr) continue;
                const float own = range + unit->GetRadius();
                const float limit = own + std::abs(own) * kSlackFraction + kSlack;
                const float dx = entry.x - pos.x;
                const float dz = entry.z - pos.z;
                // Not finite or unsure: the owner's test decides.
                if (limit < 0.0f || dx * dx + dz * dz > limit * limit) continue;
                scratch_.emplace_back(entry.rank, unit);
            }
        }
    }
    for (uint32_t id : loose_) {
        const Entry& entry = entries_[id];
        if (Unit* unit = entry.unit.Get()) scratch_.emplace_back(entry.rank, unit);
    }
    return true;
}

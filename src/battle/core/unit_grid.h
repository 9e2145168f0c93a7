#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics/uniform_grid.h"

class Unit;

// A spatial index that mirrors an ordered list of units (the spawner's live creeps, the tower
// registry): each entry is filed in a square cell of the ground plane by its position, so a
// range query looks at the cells around it instead of at every unit. Units found come back in
// list order, as a scan of the list gives them, so every pick among equals stays the same.
// The owner adds and removes entries exactly as it appends to and erases from its list. A unit
// that moves is told by its object and refiled at the next query; between queries nothing is
// done, so a step costs one refile per moved unit and the cells each query covers. Nothing is
// allocated once the cells and scratch lists have grown to the battle's size.
class UnitGrid final : public engine::TransformWatcher {
  public:
    explicit UnitGrid(float cellSize = 4.0f);
    ~UnitGrid();
    // A copy (a cloned owner) starts empty; its owner files its list again on the next query.
    UnitGrid(const UnitGrid& other);
    UnitGrid& operator=(const UnitGrid& other);

    // Appends an entry for `unit` (null or gone: an entry that never answers).
    void Add(Unit* unit);
    // Drops the first entry of `unit`, or every one (`all`), as the owner's list erase does.
    void Remove(const Unit* unit, bool all = false);
    void Clear();
    // Entries, gone units included: equal to the owner's list length while the two agree.
    size_t Size() const { return entryCount_; }
    // Files `list` again, entry for entry, when its length no longer matches (the owner's list
    // was refilled or edited behind the add and remove calls).
    template <class T>
    void Follow(const std::vector<engine::Ref<T>>& list) {
        if (entryCount_ == list.size()) return;
        Clear();
        for (const engine::Ref<T>& ref : list) Add(ref.Get());
    }

    // Fills `found` (emptied first) with the units that `accept` takes among those whose place
    // may lie within `reach` of `pos` on the ground plane, in list order (or in any order, when
    // `ordered` is false and `accept` stops at the first). `accept(unit)` is the owner's exact
    // test and must reject every unit farther than `range` plus its radius; a unit it answers
    // for is never skipped. False when the grid cannot answer (an entry it cannot watch, a
    // position or range that is not finite, a query wider than the list): the owner scans its
    // list then.
    template <class Accept>
    bool Query(const glm::vec3& pos, float range, bool ordered, Accept accept,
               std::vector<Unit*>& found);

  private:
    static constexpr uint32_t kHole = ~uint32_t{0};

    struct Entry {
        engine::Ref<Unit> unit;
        engine::Ref<engine::SceneObject> watched;
        uint32_t rank = 0;  // its place in `ordered_`: list order
        glm::ivec3 cell{0};
        // Where the unit stood on the ground plane when last filed: its place now, since any
        // move since is told and refiled before a query reads it.
        float x = 0.0f;
        float z = 0.0f;
        bool filed = false;  // in the cells (or in `loose_`, when not finite)
        bool loose = false;  // its place is not finite
        bool stale = false;  // waiting in `stale_`
        bool used = false;
    };

    void TransformStale(uint32_t id) override;
    void Refile();
    void File(uint32_t id);
    void Unfile(uint32_t id);
    void Release(uint32_t id);
    void CloseRanks();
    bool Candidates(const glm::vec3& pos, float range);

    float cellSize_;
    engine::UniformGrid cells_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> stale_;
    std::vector<uint32_t> loose_;
    // Entry ids in list order, with holes where entries were released; closed up once the
    // holes are as many as the entries.
    std::vector<uint32_t> ordered_;
    size_t holes_ = 0;
    // A query's finds: a bit per rank, and the unit found at each marked rank. Reading the
    // marked words in turn gives the finds in list order without sorting them; every bit is
    // cleared again as it is read.
    std::vector<uint64_t> marks_;
    std::vector<Unit*> atRank_;
    std::vector<std::pair<uint32_t, Unit*>> scratch_;  // candidates: rank and unit
    size_t entryCount_ = 0;
    float maxRadius_ = 0.0f;
    bool broken_ = false;  // an entry could not be watched: the owner scans until Clear
};

template <class Accept>
bool UnitGrid::Query(const glm::vec3& pos, float range, bool ordered, Accept accept,
                     std::vector<Unit*>& found) {
    found.clear();
    if (!Candidates(pos, range)) return false;
    if (!ordered) {
        for (const auto& candidate : scratch_) {
            if (accept(candidate.second)) {
                found.push_back(candidate.second);
                return true;
            }
        }
        return true;
    }
    size_t lo = marks_.size();
    size_t hi = 0;
    for (const auto& [rank, unit] : scratch_) {
        if (!accept(unit)) continue;
        const size_t word = rank >> 6;
        marks_[word] |= uint64_t{1} << (rank & 63u);
        atRank_[rank] = unit;
        lo = std::min(lo, word);
        hi = std::max(hi, word);
    }
    for (size_t word = lo; word <= hi && word < marks_.size(); ++word) {
        uint64_t bits = marks_[word];
        marks_[word] = 0;
        while (bits != 0) {
            const size_t rank = (word << 6) + static_cast<size_t>(std::countr_zero(bits));
            found.push_back(atRank_[rank]);
            bits &= bits - 1;
        }
    }
    return true;
}

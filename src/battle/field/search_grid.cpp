#include "battle/field/search_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <map>

#include <glm/geometric.hpp>

#include "battle/field/astar.h"
#include "engine/math/math.h"

namespace {

// Directions count as the same when their unit vectors differ by less than this, squared.
constexpr float kSameDirection = 1e-10f;

bool SameDirection(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < kSameDirection;
}

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Step kinds a grid may have for them to fit a node's word.
constexpr size_t kMaxStepKinds = 256;

// Coordinates beyond this are no battlefield: such a grid is searched in a single bucket.
constexpr float kFarCoordinate = 1e6f;

bool Qualifies(const NodeTD& node, int searchMode) {
    return searchMode == 0 || (searchMode == 1) == node.walkable;
}

}  // namespace

SearchGrid::SearchGrid(std::vector<NodeTD>& graph)
    : data_(graph.data()), count_(graph.size()), cells_(graph.size() + 1), reach_(graph.size()) {
    TakeIn(graph);
    pos_.reserve(count_);
    edgeFirst_.reserve(count_ + 1);
    // Neighbour lists point into the same array; anything else is not part of the grid.
    auto inGrid = [&](const NodeTD* n) { return n >= data_ && n < data_ + count_; };
    size_t degree = 0;
    for (const NodeTD& node : graph) {
        degree =
            std::max(degree, static_cast<size_t>(std::count_if(node.neighbourNode.begin(),
                                                               node.neighbourNode.end(), inGrid)));
    }
    stride_ = degree <= 4 ? 4 : degree <= 8 ? 8 : 0;
    for (size_t i = 0; i < count_; ++i) {
        const NodeTD& node = graph[i];
        pos_.push_back(node.pos);
        edgeFirst_.push_back(static_cast<int32_t>(edges_.size()));
        for (size_t k = 0; k < node.neighbourNode.size(); ++k) {
            const NodeTD* neighbour = node.neighbourNode[k];
            if (!inGrid(neighbour)) continue;
            Edge edge;
            edge.target = static_cast<int32_t>(neighbour - data_);
            edge.cost = k < node.neighbourCost.size() ? node.neighbourCost[k] : 0.0f;
            edgeSource_.push_back(static_cast<int32_t>(i));
            edges_.push_back(edge);
        }
        // Padded to the stride with steps onto the wall, a cell no search may enter.
        while (stride_ > 0 && edges_.size() < (i + 1) * stride_) {
            edgeSource_.push_back(static_cast<int32_t>(i));
            edges_.push_back(Edge{static_cast<int32_t>(count_), 0.0f});
        }
    }
    edgeFirst_.push_back(static_cast<int32_t>(edges_.size()));

    // The direction of every step, normalised as the search compares them.
    std::vector<glm::vec3> direction(edges_.size());
    for (size_t e = 0; e < edges_.size(); ++e) {
        if (IsWall(e)) continue;
        direction[e] = engine::SafeNormalize(pos_[static_cast<size_t>(edges_[e].target)] -
                                             pos_[static_cast<size_t>(edgeSource_[e])]);
    }
    edgeStraightOn_.assign(edges_.size(), 0);
    for (size_t i = 0; i < count_; ++i) {
        if (edgeFirst_[i + 1] - edgeFirst_[i] > kMaxDegree) wideDirection_ = direction;
    }
    for (size_t e = 0; e < edges_.size() && wideDirection_.empty(); ++e) {
        if (IsWall(e)) continue;
        const size_t via = static_cast<size_t>(edges_[e].target);
        const int32_t first = edgeFirst_[via];
        for (int32_t k = first; k < edgeFirst_[via + 1]; ++k) {
            if (!IsWall(static_cast<size_t>(k)) &&
                SameDirection(direction[e], direction[static_cast<size_t>(k)])) {
                edgeStraightOn_[e] |= static_cast<uint16_t>(1u << (k - first));
            }
        }
    }
    ordinaryScale_ = std::all_of(pos_.begin(), pos_.end(),
                                 [](const glm::vec3& p) {
                                     return IsFinite(p) && std::abs(p.x) < kFarCoordinate &&
                                            std::abs(p.y) < kFarCoordinate &&
                                            std::abs(p.z) < kFarCoordinate;
                                 }) &&
                     std::all_of(edges_.begin(), edges_.end(), [](const Edge& edge) {
                         return std::isfinite(edge.cost) && edge.cost < kFarCoordinate;
                     });
    BuildCompactSteps();
    BuildStepKinds();
    // Every node is freed at most once a search; one more is read but never taken.
    freedSlots_.resize(count_ + 1);
    expanded_.resize(count_);  // and expanded at most once
    inFirst_.assign(count_ + 1, 0);
    for (size_t e = 0; e < edges_.size(); ++e) {
        if (!IsWall(e)) ++inFirst_[static_cast<size_t>(edges_[e].target) + 1];
    }
    for (size_t i = 0; i < count_; ++i) inFirst_[i + 1] += inFirst_[i];
    inSource_.resize(static_cast<size_t>(inFirst_[count_]));
    std::vector<int32_t> fill(inFirst_.begin(), inFirst_.end() - 1);
    for (size_t e = 0; e < edges_.size(); ++e) {
        if (IsWall(e)) continue;
        inSource_[static_cast<size_t>(fill[static_cast<size_t>(edges_[e].target)]++)] =
            edgeSource_[e];
    }
    route_.reserve(count_);
    BuildBuckets();
}

void SearchGrid::TakeIn(std::vector<NodeTD>& graph) {
    // Copies of one array share its states, so that each stays in step with every write.
    const bool shared = count_ > 0 && graph.front().walkable.kept_ != nullptr &&
                        graph.front().walkable.kept_->bytes.size() == count_;
    kept_ = shared ? graph.front().walkable.kept_ : std::make_shared<NodeStates>(count_);
    for (size_t i = 0; i < count_; ++i) {
        NodeWalkable& link = graph[i].walkable;
        link.kept_ = kept_;
        link.index_ = i;
        kept_->bytes[i] = graph[i].KeptState();
    }
}

void SearchGrid::BuildCompactSteps() {
    compact_.clear();
    lengths_.clear();
    if (stride_ == 0 || stride_ > 8 || !ordinaryScale_ || !wideDirection_.empty()) return;
    std::vector<CompactStep> steps(edges_.size());
    for (size_t e = 0; e < edges_.size(); ++e) {
        const int64_t source = edgeSource_[e];
        const int64_t delta = IsWall(e) ? 0 : edges_[e].target - source;
        if (delta < INT16_MIN || delta > INT16_MAX) return;
        const float cost = IsWall(e) ? 0.0f : edges_[e].cost;
        // Lengths told apart by their bits, as the search adds them.
        auto known = std::find_if(lengths_.begin(), lengths_.end(),
                                  [&](float l) { return std::memcmp(&l, &cost, sizeof l) == 0; });
        if (known == lengths_.end()) {
            if (lengths_.size() == 256) {
                lengths_.clear();
                return;
            }
            lengths_.push_back(cost);
            known = lengths_.end() - 1;
        }
        steps[e].delta = static_cast<int16_t>(delta);
        steps[e].length = static_cast<uint8_t>(known - lengths_.begin());
        steps[e].straightOn = static_cast<uint8_t>(edgeStraightOn_[e]);
    }
    compact_ = std::move(steps);
}

void SearchGrid::BuildStepKinds() {
    stepKinds_.clear();
    stepKindOf_.clear();
    // Slots share a node's word with its kind and its straight-on mask, twelve bits of it.
    if (stride_ != 4 || !ordinaryScale_ || !wideDirection_.empty() || count_ >= (size_t{1} << 20)) {
        return;
    }
    // A kind told apart by the bits of its lengths, as the search adds them, and by the
    // straight-on masks of its steps.
    std::map<std::array<uint32_t, 9>, uint8_t> known;
    std::vector<StepKind> kinds;
    std::vector<uint8_t> kindOf(count_);
    for (size_t i = 0; i < count_; ++i) {
        StepKind kind{};
        std::array<uint32_t, 9> key{};
        for (size_t k = 0; k < 4; ++k) {
            const size_t e = i * 4 + k;
            // A step onto the wall leads back to the node itself, closed while its steps are read.
            const int64_t delta = IsWall(e) ? 0 : edges_[e].target - static_cast<int64_t>(i);
            if (delta < INT16_MIN || delta > INT16_MAX) return;
            kind.delta[k] = static_cast<int16_t>(delta);
            kind.straightOn[k] = static_cast<uint8_t>(edgeStraightOn_[e]);
            key[8] |= uint32_t{kind.straightOn[k]} << (8 * k);
            kind.length[k] = IsWall(e) ? 0.0f : edges_[e].cost;
            key[k] = static_cast<uint32_t>(kind.delta[k]);
            std::memcpy(&key[4 + k], &kind.length[k], sizeof(float));
        }
        const auto [at, added] = known.try_emplace(key, static_cast<uint8_t>(kinds.size()));
        if (added) {
            if (kinds.size() == kMaxStepKinds) return;
            kinds.push_back(kind);
        }
        kindOf[i] = at->second;
    }
    stepKinds_ = std::move(kinds);
    stepKindOf_ = std::move(kindOf);
}

bool SearchGrid::Matches(const std::vector<NodeTD>& graph) const {
    // An array made anew in the same place holds nodes that were never taken in.
    return graph.data() == data_ && graph.size() == count_ &&
           (count_ == 0 ||
            (graph.front().walkable.kept_ == kept_ && graph.back().walkable.kept_ == kept_ &&
             graph.back().walkable.index_ == count_ - 1));
}

void SearchGrid::ExpandedBy(std::vector<uint64_t>& bits) const {
    bits.assign((count_ + 63) / 64, 0);
    for (size_t i = 0; i < expandedCount_; ++i) {
        const size_t n = static_cast<size_t>(expanded_[i]);
        bits[n >> 6] |= uint64_t{1} << (n & 63);
    }
}

bool SearchGrid::Read(const std::vector<uint64_t>& expanded, int start, int node) const {
    if (node == start) return true;
    if (node < 0 || static_cast<size_t>(node) >= count_) return false;
    auto isExpanded = [&](int32_t n) {
        const size_t word = static_cast<size_t>(n) >> 6;
        return word < expanded.size() && (expanded[word] >> (n & 63) & 1u) != 0;
    };
    // The cells beside a diagonal step are neighbours of the expanded node as well, so reading
    // them is reading a neighbour too.
    for (int32_t k = inFirst_[static_cast<size_t>(node)];
         k < inFirst_[static_cast<size_t>(node) + 1]; ++k) {
        if (isExpanded(inSource_[static_cast<size_t>(k)])) return true;
    }
    return false;
}

// ---- corner rule ---------------------------------------------------------------------------

void SearchGrid::PrepareCorners(float gridSize) {
    cornerGridSize_ = gridSize;
    const float side = 1.1f * gridSize;
    edgeIsSideStep_.assign(edges_.size(), 0);
    cornerFirst_.assign(edges_.size() + 1, 0);
    corner_.clear();
    for (size_t i = 0; i < count_; ++i) {
        for (int32_t k = edgeFirst_[i]; k < edgeFirst_[i + 1]; ++k) {
            const int32_t target = edges_[static_cast<size_t>(k)].target;
            cornerFirst_[static_cast<size_t>(k)] = static_cast<int32_t>(corner_.size());
            if (IsWall(static_cast<size_t>(k))) {
                edgeIsSideStep_[static_cast<size_t>(k)] = 1;
                continue;
            }
            edgeIsSideStep_[static_cast<size_t>(k)] = glm::distance(pos_[i], pos_[target]) < side;
            // The cells a diagonal step passes between: the node's other neighbours beside the
            // target.
            for (int32_t m = edgeFirst_[i]; m < edgeFirst_[i + 1]; ++m) {
                const int32_t other = edges_[static_cast<size_t>(m)].target;
                if (IsWall(static_cast<size_t>(m))) continue;
                if (other != target && glm::distance(pos_[other], pos_[target]) < side) {
                    corner_.push_back(other);
                }
            }
        }
    }
    cornerFirst_[edges_.size()] = static_cast<int32_t>(corner_.size());
}

// ---- search --------------------------------------------------------------------------------

// The open set orders nodes as the slot scan picks them: lowest F, then lowest G, then lowest
// slot. Slots are unique among open nodes, so the order is total, and the node taken is exactly
// the one the scan would find. Open nodes sit in buckets by F, each bucket a list; buckets only
// narrow the scan, since every node of a lower bucket has a lower F than any of a higher one.
// Buckets are fine enough to hold about one node each, and the bits of the buckets in use find
// the lowest one a word of 64 buckets at a time.
namespace {

constexpr int64_t kNoBucket = int64_t{1} << 40;
constexpr float kBucketRange = 1e12f;
// Buckets a cell of F on platforms up to this many nodes a side; a search front grows with the
// side, and so do the buckets, to keep about one node in each.
constexpr float kBucketsPerCell = 256.0f;
constexpr float kBucketSide = 64.0f;
constexpr size_t kFirstBuckets = 8192;  // a multiple of 64
// At most this many buckets are kept; scores spread wider make the buckets coarser.
constexpr int64_t kMaxBuckets = int64_t{1} << 20;
// What a step costs times its length: 0.95 for one keeping straight on, 1 for any other.
constexpr float kStepFactor[2] = {1.0f, 0.95f};

// The G of a node no step reaches yet; minus it for one no step may enter.
constexpr float kUnreached = std::numeric_limits<float>::infinity();

// The bucket of score `f` at `scale` buckets a unit of F. Cutting toward zero orders like F
// itself, which is all the buckets need; scores beyond any battlefield share bucket 0.
inline int64_t ScaledBucket(float f, float scale) {
    const float scaled = f * scale;
    return scaled > -kBucketRange && scaled < kBucketRange ? static_cast<int64_t>(scaled) : 0;
}

int64_t WordBase(int64_t bucket) {
    // Rounded down to a multiple of 64, negative buckets included.
    return bucket - (((bucket % 64) + 64) % 64);
}

}  // namespace

void SearchGrid::ResetOpenSet(int64_t firstBucket) {
    // The bits the last search left set are cleared; the heads need nothing.
    if (touchedLow_ <= touchedHigh_) {
        const int64_t from = (touchedLow_ - bucketBase_) / 64;
        const int64_t to = (touchedHigh_ - bucketBase_) / 64;
        std::fill(openBits_.begin() + from, openBits_.begin() + to + 1, uint64_t{0});
    }
    touchedLow_ = kNoBucket;
    touchedHigh_ = -kNoBucket;
    if (openHeads_.empty()) {
        openHeads_.assign(kFirstBuckets, -1);
        openBits_.assign(kFirstBuckets / 64, 0);
    }
    // The search starts its range of buckets at its first estimate, with room below: F may fall
    // a little along a route that keeps straight on.
    bucketBase_ = WordBase(firstBucket - static_cast<int64_t>(openHeads_.size() / 8));
}

int64_t SearchGrid::BucketOf(float f) const {
    return ScaledBucket(f, bucketScale_);
}

void SearchGrid::GrowBuckets(int64_t bucket, float f) {
    // Toward the bucket, keeping the buckets in use where they are relative to F.
    const bool used = touchedLow_ <= touchedHigh_;
    const int64_t low = WordBase(used ? std::min(bucket, touchedLow_) : bucket);
    const int64_t high = used ? std::max(bucket, touchedHigh_) : bucket;
    const int64_t span = high - low + 1;
    if (span > kMaxBuckets / 2) {
        Rescale(f);
        return;
    }
    // At least twice the room: the searches that follow, which start their range afresh, find
    // room enough and need not grow it again.
    const int64_t size =
        WordBase(std::max<int64_t>(2 * span, 2 * static_cast<int64_t>(openHeads_.size())) + 63);
    const int64_t base = WordBase(low - (size - span) / 2);
    std::vector<int32_t> heads(static_cast<size_t>(size), -1);
    std::vector<uint64_t> bits(static_cast<size_t>(size / 64), 0);
    if (used) {
        const int64_t from = WordBase(touchedLow_);
        const int64_t to = WordBase(touchedHigh_) + 64;
        std::copy(openHeads_.begin() + (from - bucketBase_),
                  openHeads_.begin() + (to - bucketBase_), heads.begin() + (from - base));
        std::copy(openBits_.begin() + (from - bucketBase_) / 64,
                  openBits_.begin() + (to - bucketBase_) / 64, bits.begin() + (from - base) / 64);
    }
    openHeads_.swap(heads);
    openBits_.swap(bits);
    bucketBase_ = base;
}

void SearchGrid::Rescale(float f) {
    // Scores spread over more buckets than are kept: coarser buckets, every open node put back
    // into its new one. The order of the open set does not depend on the bucket size.
    std::vector<int32_t>& open = rescaled_;
    open.clear();
    float lowF = f;
    float highF = f;
    for (int64_t b = touchedLow_; b <= touchedHigh_; ++b) {
        const int64_t at = b - bucketBase_;
        if ((openBits_[static_cast<size_t>(at >> 6)] & (uint64_t{1} << (at & 63))) == 0) continue;
        for (int32_t n = openHeads_[static_cast<size_t>(at)]; n != Wall();
             n = cells_[static_cast<size_t>(n)].next) {
            open.push_back(n);
            lowF = std::min(lowF, ScoreF(cells_[static_cast<size_t>(n)]));
            highF = std::max(highF, ScoreF(cells_[static_cast<size_t>(n)]));
        }
    }
    if (touchedLow_ <= touchedHigh_) {
        std::fill(openBits_.begin() + (touchedLow_ - bucketBase_) / 64,
                  openBits_.begin() + (touchedHigh_ - bucketBase_) / 64 + 1, uint64_t{0});
    }
    while (bucketScale_ > 0.0f && !((highF - lowF) * bucketScale_ < kMaxBuckets / 4)) {
        bucketScale_ *= 0.5f;
        if (bucketScale_ < 1e-30f) bucketScale_ = 0.0f;
    }
    const int64_t lowBucket = BucketOf(lowF);
    const int64_t span = BucketOf(highF) - lowBucket + 1;
    if (static_cast<int64_t>(openHeads_.size()) < 2 * span + 128) {
        openHeads_.assign(static_cast<size_t>(WordBase(2 * span + 191)), -1);
        openBits_.assign(openHeads_.size() / 64, 0);
    }
    bucketBase_ = WordBase(lowBucket - 64);
    touchedLow_ = kNoBucket;
    touchedHigh_ = -kNoBucket;
    for (const int32_t n : open) {
        Cell& s = cells_[static_cast<size_t>(n)];
        const int64_t bucket = BucketOf(ScoreF(s));
        touchedLow_ = std::min(touchedLow_, bucket);
        touchedHigh_ = std::max(touchedHigh_, bucket);
        const int64_t at = bucket - bucketBase_;
        uint64_t& bitWord = openBits_[static_cast<size_t>(at >> 6)];
        const uint64_t bit = uint64_t{1} << (at & 63);
        const int32_t head = (bitWord & bit) != 0 ? openHeads_[static_cast<size_t>(at)] : Wall();
        bitWord |= bit;
        s.next = head;
        openHeads_[static_cast<size_t>(at)] = n;
    }
    lowestBucket_ = touchedLow_;
}

void SearchGrid::ResetCells(const std::vector<NodeTD>& graph, const float* kindDistances) {
    // Walkability and towers can change between searches, never during one; only a node
    // holding a tower needs its record read. A pass over every cell costs less than asking, at
    // every step, whether the step's cell was set for this search: most searches reach a good
    // part of the grid.
    const NodeTD* nodes = graph.data();
    const uint8_t* kept = kept_->bytes.data();
    Cell* cell = cells_.data();
    // The search of step kinds finds a node's kind in its word and no blocked bit.
    const uint8_t* kindOf = kindDistances != nullptr ? stepKindOf_.data() : nullptr;
    auto reset = [&](size_t i, bool blocked) __attribute__((always_inline)) {
        cell[i].word = kindOf != nullptr ? static_cast<uint32_t>(kindOf[i]) << 4
                       : blocked         ? kBlockedBit
                                         : 0u;
        cell[i].g = blocked ? -kUnreached : kUnreached;
        if (kindOf != nullptr) cell[i].f = kindDistances[i];
    };
    auto resetOne = [&](size_t i) {
        const uint8_t state = kept[i];
        reset(i, (state & NodeStates::kUnwalkable) != 0 ||
                     ((state & NodeStates::kHoldsTower) != 0 && BlockedNow(nodes[i])));
    };
    // A cell's word and G as one store, free and blocked.
    struct Fresh {
        uint32_t word;
        float g;
    };
    static_assert(offsetof(Cell, word) == 0 && offsetof(Cell, g) == 4);
    const Fresh fresh[2] = {{0u, kUnreached}, {kBlockedBit, -kUnreached}};
    // Eight states at a time while none of them holds a tower.
    constexpr uint64_t kTowerBits = 0x0202020202020202u;
    size_t i = 0;
    for (; i + 8 <= count_; i += 8) {
        uint64_t states;
        std::memcpy(&states, kept + i, sizeof states);
        if ((states & kTowerBits) != 0) [[unlikely]] {
            for (size_t k = i; k < i + 8; ++k) resetOne(k);
            continue;
        }
        for (size_t k = 0; k < 8; ++k) {
            Fresh f = fresh[(states >> (8 * k)) & NodeStates::kUnwalkable];
            if (kindOf != nullptr) f.word = static_cast<uint32_t>(kindOf[i + k]) << 4;
            std::memcpy(static_cast<void*>(&cell[i + k]), &f, sizeof f);
            if (kindOf != nullptr) cell[i + k].f = kindDistances[i + k];
        }
    }
    for (; i < count_; ++i) resetOne(i);
    cell[count_].word = kClose | kBlockedBit;
    cell[count_].g = -kUnreached;
}

const float* SearchGrid::DistancesTo(int end) {
    if (distanceEnd_ != end) {
        // Worked out exactly as a search would for each node it opens.
        distance_.resize(count_);
        const glm::vec3 endPos = pos_[static_cast<size_t>(end)];
        for (size_t i = 0; i < count_; ++i) distance_[i] = glm::distance(pos_[i], endPos);
        distanceEnd_ = end;
    }
    return distance_.data();
}

bool SearchGrid::FindRoute(std::vector<NodeTD>& graph, int start, int end,
                           const GridSearchSettings& settings,
                           std::vector<NodeTD*>& nodesBackToStart) {
    nodesBackToStart.clear();
    ++searches_;
    expandedCount_ = 0;
    if (start == end) {
        nodesBackToStart.push_back(&graph[static_cast<size_t>(end)]);
        return true;
    }
    if (settings.diagonal && settings.gridSize != cornerGridSize_) {
        PrepareCorners(settings.gridSize);
    }
    distanceInCells_ = !settings.diagonal && !stepKinds_.empty();
    ResetCells(graph, distanceInCells_ ? DistancesTo(end) : nullptr);
    // About one open node a bucket on a platform; one bucket for a grid without a sound scale.
    const float side = std::sqrt(static_cast<float>(count_));
    bucketScale_ = ordinaryScale_ && settings.gridSize > 0.0f
                       ? kBucketsPerCell * std::max(1.0f, side / kBucketSide) / settings.gridSize
                       : 0.0f;
    ResetOpenSet(
        BucketOf(glm::distance(pos_[static_cast<size_t>(start)], pos_[static_cast<size_t>(end)])));

    const bool found = settings.diagonal ? SearchWith<true>(start, end, settings.gridSize)
                                         : SearchWith<false>(start, end, settings.gridSize);
    if (!found) return false;
    for (int n = end; n != start;) {
        nodesBackToStart.push_back(&graph[static_cast<size_t>(n)]);
        n = edgeSource_[static_cast<size_t>(reach_[static_cast<size_t>(n)].parentEdge)];
    }
    nodesBackToStart.push_back(&graph[static_cast<size_t>(start)]);
    return true;
}

// What a search keeps of the open set and the slot queue while it runs: local copies of the
// arrays and counters, so that nothing needs reloading after the stores into the cells. The wall
// cell stands for "none" at the ends of the bucket lists, so that linking and unlinking write
// where they must without asking whether a neighbour exists.
struct SearchGrid::OpenBuckets {
    SearchGrid& grid;
    Cell* const cell;
    const int32_t wall;
    float scale;
    int32_t* heads;  // indexed by bucket
    uint64_t* bits;  // indexed by (bucket - base) / 64
    int64_t base;
    int64_t high;
    int64_t lowest = kNoBucket;  // no open node lies in a lower bucket
    int64_t touchedHigh = -kNoBucket;
    size_t openCount = 0;
    uint32_t* const freed;
    size_t freedHead = 0;
    size_t freedTail = 0;
    uint32_t used = 0;

    explicit OpenBuckets(SearchGrid& g)
        : grid(g), cell(g.cells_.data()), wall(g.Wall()), freed(g.freedSlots_.data()) {
        TakeBuckets();
    }
    void TakeBuckets() {
        scale = grid.bucketScale_;
        heads = grid.openHeads_.data() - grid.bucketBase_;
        bits = grid.openBits_.data();
        base = grid.bucketBase_;
        high = grid.bucketBase_ + static_cast<int64_t>(grid.openHeads_.size());
    }
    // The buckets in use, for the next search to clear, and the expanded nodes handed back.
    bool Done(size_t expandedCount, bool found) {
        grid.expandedCount_ = expandedCount;
        grid.touchedLow_ = lowest;
        grid.touchedHigh_ = touchedHigh;
        return found;
    }

    // Slots are handed out fresh until freed ones are waiting, oldest freed first.
    __attribute__((always_inline)) uint32_t TakeSlot() {
        return freedHead < freedTail ? freed[freedHead++] : used++;
    }
    __attribute__((always_inline)) void FreeSlot(uint32_t slot) { freed[freedTail++] = slot; }

    __attribute__((always_inline)) int64_t BucketOf(float f) const {
        return ScaledBucket(f, scale);
    }
    // Puts node `n`, of cell `s` and score `f`, at the head of its bucket's list.
    __attribute__((always_inline)) void Link(int n, Cell& s, float f) {
        int64_t bucket = BucketOf(f);
        if (bucket < base || bucket >= high) [[unlikely]] {
            // No bucket below the lowest holds a node: the lowest bounds the buckets in use.
            grid.touchedLow_ = lowest;
            grid.touchedHigh_ = touchedHigh;
            grid.lowestBucket_ = lowest;
            grid.GrowBuckets(bucket, f);
            TakeBuckets();
            bucket = BucketOf(f);
            touchedHigh = grid.touchedHigh_;
            lowest = grid.lowestBucket_;
        }
        touchedHigh = std::max(touchedHigh, bucket);
        lowest = std::min(lowest, bucket);
        const int64_t at = bucket - base;
        uint64_t& bitWord = bits[at >> 6];
        const uint64_t bit = uint64_t{1} << (at & 63);
        // The head is read whether or not it means anything, so that the choice needs no jump.
        const int32_t stored = heads[bucket];
        const int32_t head = (bitWord & bit) != 0 ? stored : wall;
        bitWord |= bit;
        s.next = head;
        heads[bucket] = n;
        ++openCount;
    }
    // Takes node `n` out of its bucket's list, `before` being the link that names it.
    __attribute__((always_inline)) void UnlinkAfter(int32_t* before, int64_t bucket, int n) {
        *before = cell[n].next;
        const int64_t at = bucket - base;
        const uint64_t emptied = heads[bucket] == wall ? 1u : 0u;
        bits[at >> 6] &= ~(emptied << (at & 63));
        --openCount;
    }
    // An open node scored better is found from its bucket's head: buckets hold a node or two.
    __attribute__((always_inline)) void Unlink(int n, float f) {
        const int64_t bucket = BucketOf(f);
        int32_t* before = &heads[bucket];
        while (*before != n) before = &cell[*before].next;
        UnlinkAfter(before, bucket, n);
    }
    // Takes out and returns the best open node, `lower(a, b)` telling whether node a goes
    // before node b; there must be one. The best lies in the lowest bucket that holds any node.
    template <typename Lower>
    __attribute__((always_inline)) int TakeBest(Lower lower) {
        int64_t at = lowest - base;
        uint64_t pending = bits[at >> 6] & (~uint64_t{0} << (at & 63));
        while (pending == 0) {
            at = (at | 63) + 1;
            pending = bits[at >> 6];
        }
        lowest = base + (at & ~int64_t{63}) + __builtin_ctzll(pending);
        int32_t* pickedLink = &heads[lowest];
        int picked = *pickedLink;
        for (int32_t* link = &cell[picked].next; *link != wall; link = &cell[*link].next) {
            const int n = *link;
            const bool better = lower(n, picked);
            pickedLink = better ? link : pickedLink;
            picked = better ? n : picked;
        }
        UnlinkAfter(pickedLink, lowest, picked);
        return picked;
    }
};

// One search, with the corner rule only where grids have corner neighbours to cut, and a single
// comparison per step where scores are sound. Written as one loop over local copies of the arrays
// and counters, so that nothing needs reloading after the stores into the cells.
template <bool kDiagonal>
bool SearchGrid::SearchWith(int start, int end, float gridSize) {
    if (!ordinaryScale_) return Search<kDiagonal, false, 0>(start, end, gridSize);
    if constexpr (!kDiagonal) {
        if (!stepKinds_.empty()) return SearchKinds(start, end);
    }
    const bool compact = !compact_.empty();
    switch (stride_) {
        case 4:
            return compact ? Search<kDiagonal, true, 4, true>(start, end, gridSize)
                           : Search<kDiagonal, true, 4>(start, end, gridSize);
        case 8:
            return compact ? Search<kDiagonal, true, 8, true>(start, end, gridSize)
                           : Search<kDiagonal, true, 8>(start, end, gridSize);
        default:
            return Search<kDiagonal, true, 0>(start, end, gridSize);
    }
}

template <bool kDiagonal, bool kSoundScale, int kStride, bool kCompact>
bool SearchGrid::Search(int start, int end, float gridSize) {
    Cell* const cell = cells_.data();
    const CompactStep* const compact = compact_.data();
    const float* const lengths = lengths_.data();
    Reach* const reach = reach_.data();
    const int32_t* const edgeFirst = edgeFirst_.data();
    const Edge* const edges = edges_.data();
    const uint16_t* const straightMask = edgeStraightOn_.data();
    const float* const distance = DistancesTo(end);
    const glm::vec3* const wideDirection = wideDirection_.empty() ? nullptr : wideDirection_.data();
    int32_t* const expanded = expanded_.data();
    size_t expandedCount = 0;
    OpenBuckets open(*this);

    const float cornerPenalty = GridSearchSettings::CornerPenalty(gridSize);
    const uint32_t closed = kClose;
    int current = start;
    Cell& origin = cell[start];
    origin.g = 0.0f;
    reach[start].parentEdge = -1;
    while (true) {
        Cell& c = cell[current];
        const float g = c.g;
        c.word = closed | (c.word & kBlockedBit);
        c.g = -kUnreached;
        expanded[expandedCount++] = current;
        // Scoring and opening in one pass over the neighbours: opening changes no score, and a
        // neighbour listed twice is scored the same both times.
        const int32_t parentEdge = reach[current].parentEdge;
        const uint32_t straightOn = parentEdge < 0 ? 0u
                                    : kCompact     ? compact[parentEdge].straightOn
                                                   : straightMask[parentEdge];
        // With a stride, a node's steps are found without looking anything up.
        const int32_t first = kStride > 0 ? current * kStride : edgeFirst[current];
        const int32_t last = kStride > 0 ? first + kStride : edgeFirst[current + 1];
        auto step = [&](int32_t k) __attribute__((always_inline)) {
            int n;
            float cost;
            if constexpr (kCompact) {
                const CompactStep st = compact[k];
                n = current + st.delta;
                cost = lengths[st.length];
            } else {
                n = edges[k].target;
                cost = edges[k].cost;
            }
            Cell& s = cell[n];
            const uint32_t w = s.word;
            // A closed or open node was not blocked when it was opened: only a node not yet
            // opened can be.
            if constexpr (!kSoundScale) {
                if ((w & kListBits) == kClose || (w & (kListBits | kBlockedBit)) == kBlockedBit) {
                    return;
                }
            } else if constexpr (kDiagonal) {
                if (s.g == -kUnreached) return;  // no corner to look at for it
            }
            bool cornerCut = false;
            if constexpr (kDiagonal) {
                if (!edgeIsSideStep_[static_cast<size_t>(k)]) {
                    for (int32_t e = cornerFirst_[static_cast<size_t>(k)];
                         e < cornerFirst_[static_cast<size_t>(k) + 1] && !cornerCut; ++e) {
                        cornerCut = (cell[corner_[static_cast<size_t>(e)]].word & kBlockedBit) != 0;
                    }
                }
            }
            const float penalty = cornerCut ? cornerPenalty : 0.0f;
            // Keeping straight on is a little cheaper; the first step out of the start has
            // nothing to continue.
            const bool straight =
                kStride > 0 || wideDirection == nullptr
                    ? ((straightOn >> (k - first)) & 1u) != 0
                    : parentEdge >= 0 && SameDirection(wideDirection[parentEdge], wideDirection[k]);
            // A factor looked up, not chosen by a jump: which step keeps straight on is no
            // pattern a branch can learn.
            const float length = kDiagonal ? penalty + cost : cost;
            const float tentative = g + kStepFactor[straight ? 1 : 0] * length;
            const bool isOpen = (w & kListBits) == kOpen;
            if constexpr (kSoundScale) {
                // Scores are finite: closed and blocked nodes never compare above, a node not yet
                // reached always does.
                if (!(s.g > tentative)) return;
            } else {
                if (isOpen && !(s.g > tentative)) return;
            }
            if (isOpen) {
                open.Unlink(n, s.f);
            } else {
                // A node first reached across a blocked corner is not opened from here; what
                // the step would score it is replaced whenever it is reached again.
                if (cornerCut) return;
                s.word = w | kOpen | open.TakeSlot() << kSlotShift;
            }
            reach[n].parentEdge = k;
            s.g = tentative;
            // Opened without a corner penalty, so the estimate is the distance itself.
            s.f = tentative + distance[n];
            open.Link(n, s, s.f);
        };
        // Grids with a stride have as many steps from every node: the loop is laid out flat.
        if constexpr (kStride > 0) {
#pragma GCC unroll 8
            for (int32_t k = first; k < first + kStride; ++k) step(k);
        } else {
            for (int32_t k = first; k < last; ++k) step(k);
        }
        if (open.openCount == 0) return open.Done(expandedCount, false);
        const int picked = open.TakeBest([cell](int n, int best) {
            const Cell& a = cell[n];
            const Cell& b = cell[best];
            // Slots only tell apart nodes of equal scores, which are few.
            return a.f != b.f   ? a.f < b.f
                   : a.g != b.g ? a.g < b.g
                                : a.word >> kSlotShift < b.word >> kSlotShift;
        });
        open.FreeSlot(cell[picked].word >> kSlotShift);
        if (picked == end) return open.Done(expandedCount, true);
        current = picked;
    }
}

namespace {

// The step factors of four steps by their straight-on mask: bit k set, step k keeps straight on.
struct alignas(16) FourFactors {
    float factor[4];
};
constexpr FourFactors MakeFourFactors(uint32_t mask) {
    FourFactors f{};
    for (uint32_t k = 0; k < 4; ++k) f.factor[k] = kStepFactor[(mask >> k) & 1u];
    return f;
}
constexpr FourFactors kFourFactors[16] = {
    MakeFourFactors(0),  MakeFourFactors(1),  MakeFourFactors(2),  MakeFourFactors(3),
    MakeFourFactors(4),  MakeFourFactors(5),  MakeFourFactors(6),  MakeFourFactors(7),
    MakeFourFactors(8),  MakeFourFactors(9),  MakeFourFactors(10), MakeFourFactors(11),
    MakeFourFactors(12), MakeFourFactors(13), MakeFourFactors(14), MakeFourFactors(15)};

}  // namespace

bool SearchGrid::SearchKinds(int start, int end) {
    Cell* const cell = cells_.data();
    Reach* const reach = reach_.data();
    const StepKind* const kinds = stepKinds_.data();
    int32_t* const expanded = expanded_.data();
    size_t expandedCount = 0;
    OpenBuckets open(*this);

    // A node's word holds its kind in bits 4 to 11, set afresh with the cell, and once it is
    // reached its slot above them and the straight-on mask of the step that reached it below
    // them: its expansion reads all from the cell it has at hand. Slots are unique among open
    // nodes, so words order them as their slots do.
    int current = start;
    float g = 0.0f;
    reach[start].parentEdge = -1;
    cell[start].word &= 0xFF0u;  // its kind: it was reached by no step
    while (true) {
        cell[current].g = -kUnreached;
        expanded[expandedCount++] = current;
        const uint32_t word = cell[current].word;
        const uint32_t straight = word & 15u;
        const StepKind& kind = kinds[(word >> 4) & 255u];
        const float* const factor = kFourFactors[straight].factor;
        // Each step on its own, laid out flat: which steps improve follows the way the search
        // spreads, which a branch of each step's own learns better than one shared by all four.
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            const int n = current + kind.delta[k];
            Cell& s = cell[n];
            const float t = g + factor[k] * kind.length[k];
            if (!(s.g > t)) continue;
            const uint32_t mask = kind.straightOn[k];
            // Scores are finite: a node of G plus infinity was never reached, any other one
            // scored above is open.
            if (s.g != kUnreached) {
                open.Unlink(n, s.g + s.f);
                s.word = (s.word & ~15u) | mask;
            } else {
                s.word = open.TakeSlot() << 12 | (s.word & 0xFF0u) | mask;
            }
            reach[n].parentEdge = current * 4 + k;
            s.g = t;
            open.Link(n, s, t + s.f);
        }
        if (open.openCount == 0) return open.Done(expandedCount, false);
        const int picked = open.TakeBest([cell](int n, int best) {
            const Cell& a = cell[n];
            const Cell& b = cell[best];
            // The slot, in the word here, only tells apart nodes of equal scores, which are few.
            const float fa = a.g + a.f;
            const float fb = b.g + b.f;
            return fa != fb ? fa < fb : a.g != b.g ? a.g < b.g : a.word < b.word;
        });
        open.FreeSlot(cell[picked].word >> 12);
        g = cell[picked].g;
        if (picked == end) return open.Done(expandedCount, true);
        current = picked;
    }
}

// ---- nearest node --------------------------------------------------------------------------

void SearchGrid::BuildBuckets() {
    bucketFirst_.clear();
    bucketNodes_.clear();
    if (count_ == 0 || !std::all_of(pos_.begin(), pos_.end(), IsFinite)) {
        bucketsX_ = 0;  // looked up by scanning every node
        return;
    }
    glm::vec3 low = pos_.front();
    glm::vec3 high = pos_.front();
    for (const glm::vec3& p : pos_) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    const float width = high.x - low.x;
    const float depth = high.z - low.z;
    const float nodes = static_cast<float>(count_);
    // About one node a bucket on a full grid, more on a turned one.
    bucketSize_ =
        std::max({std::sqrt(width * depth / nodes), std::max(width, depth) / nodes, 1e-3f});
    bucketOrigin_ = low;
    while (true) {
        bucketsX_ = static_cast<int>(width / bucketSize_) + 1;
        bucketsZ_ = static_cast<int>(depth / bucketSize_) + 1;
        if (static_cast<size_t>(bucketsX_) * static_cast<size_t>(bucketsZ_) <= 4 * count_ + 16) {
            break;
        }
        bucketSize_ *= 2.0f;
    }
    const size_t buckets = static_cast<size_t>(bucketsX_) * static_cast<size_t>(bucketsZ_);
    std::vector<int32_t> bucketOf(count_);
    std::vector<int32_t> fill(buckets + 1, 0);
    for (size_t i = 0; i < count_; ++i) {
        const int bx = std::min(static_cast<int>((pos_[i].x - low.x) / bucketSize_), bucketsX_ - 1);
        const int bz = std::min(static_cast<int>((pos_[i].z - low.z) / bucketSize_), bucketsZ_ - 1);
        bucketOf[i] = bz * bucketsX_ + bx;
        ++fill[static_cast<size_t>(bucketOf[i]) + 1];
    }
    for (size_t b = 0; b < buckets; ++b) fill[b + 1] += fill[b];
    bucketFirst_ = fill;
    bucketNodes_.resize(count_);
    for (size_t i = 0; i < count_; ++i) {
        bucketNodes_[static_cast<size_t>(fill[static_cast<size_t>(bucketOf[i])]++)] =
            static_cast<int32_t>(i);
    }
}

NodeTD* SearchGrid::Nearest(std::vector<NodeTD>& graph, const glm::vec3& point,
                            int searchMode) const {
    if (searchMode < 0 || searchMode > 2) return nullptr;
    int best = -1;
    float bestDistance = 0.0f;
    auto consider = [&](int i) __attribute__((always_inline)) {
        const NodeTD& node = graph[static_cast<size_t>(i)];
        if (!Qualifies(node, searchMode)) return;
        const float distance = glm::distance(point, pos_[static_cast<size_t>(i)]);
        if (best < 0 || distance < bestDistance || (distance == bestDistance && i < best)) {
            best = i;
            bestDistance = distance;
        }
    };
    if (bucketsX_ == 0 || !IsFinite(point)) {
        // Every node in ID order: the first of equally near ones wins, as with the buckets.
        for (size_t i = 0; i < count_; ++i) consider(static_cast<int>(i));
        return best >= 0 ? &graph[static_cast<size_t>(best)] : nullptr;
    }
    auto clampTo = [](float value, int cells) {
        if (!(value > 0.0f)) return 0;
        return std::min(static_cast<int>(value), cells - 1);
    };
    const int cx = clampTo((point.x - bucketOrigin_.x) / bucketSize_, bucketsX_);
    const int cz = clampTo((point.z - bucketOrigin_.z) / bucketSize_, bucketsZ_);
    auto visitBucket = [&](int bx, int bz) __attribute__((always_inline)) {
        if (bx < 0 || bz < 0 || bx >= bucketsX_ || bz >= bucketsZ_) return;
        const size_t b =
            static_cast<size_t>(bz) * static_cast<size_t>(bucketsX_) + static_cast<size_t>(bx);
        for (int32_t at = bucketFirst_[b]; at < bucketFirst_[b + 1]; ++at) {
            consider(bucketNodes_[static_cast<size_t>(at)]);
        }
    };
    // How far the point lies inside its own bucket from the nearest side; none when it lies
    // outside the buckets.
    const float inX = point.x - (bucketOrigin_.x + static_cast<float>(cx) * bucketSize_);
    const float inZ = point.z - (bucketOrigin_.z + static_cast<float>(cz) * bucketSize_);
    const float margin = std::max(0.0f, std::min({inX, bucketSize_ - inX, inZ, bucketSize_ - inZ}));
    const int rings = std::max(bucketsX_, bucketsZ_);
    for (int r = 0; r <= rings; ++r) {
        if (best >= 0 && r >= 1) {
            // Nothing is nearer than a node on the point itself, and another node there would
            // share its bucket.
            if (bestDistance == 0.0f) break;
            // Every bucket of ring r lies at least r - 1 buckets and the margin away from the
            // point sideways, and the straight distance is never below the sideways one.
            const float reach = static_cast<float>(r - 1) * bucketSize_ + margin;
            if (reach > bestDistance * (1.0f + 1e-5f) + 1e-5f * bucketSize_) break;
        }
        if (r == 0) {
            visitBucket(cx, cz);
            continue;
        }
        for (int bx = cx - r; bx <= cx + r; ++bx) {
            visitBucket(bx, cz - r);
            visitBucket(bx, cz + r);
        }
        for (int bz = cz - r + 1; bz <= cz + r - 1; ++bz) {
            visitBucket(cx - r, bz);
            visitBucket(cx + r, bz);
        }
    }
    return best >= 0 ? &graph[static_cast<size_t>(best)] : nullptr;
}

/*
 * Lays a platform flat, fits it to whole cells and builds its node grid, then answers tile, node
 * and route questions about it. Outside a SharedSearches scope a route question goes straight to
 * AStar; inside one it passes through sharedRoutes_. Placing or removing a tower clears
 * keptChecked_, so the next shared search first compares blocked states and drops answers that
 * read a changed node. When asked to, such a change on a walkable platform also starts a routine
 * that re-routes the listed paths within one scope. Until a grid exists, node lookups find nothing
 * and routes come back empty.
 */
#include "battle/field/build_platform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/core/rounding.h"
#include "battle/core/vornex.h"
#include "battle/field/astar.h"
#include "battle/field/search_grid.h"
#include "battle/field/tower_manager.h"
#include "battle/field/unit_tower.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "engine/services/log.h"

namespace {

// Halves go to the even count: at grid size 1 an extent of 2.5 gives 2 cells and 3.5 gives 4. An
// extent of 0.3 rounds to 0 and is raised to 1, so a grid has at least one cell each way.
int CellCount(float worldExtent, float gridSize) {
    return std::max(1, RoundHalfToEven(worldExtent / gridSize));
}

// The whole part of a float cell count, which may come out a hair below the count it stands for.
float WholePart(float cells) {
    // 2.99995 becomes 3.00005 and yields 3, while 2.9 still yields 2.
    return std::floor(cells + 1e-4f);
}

}  // namespace

BuildPlatform::BuildPlatform() = default;

// The copy's formatted flag, node grid and path list start at their defaults, so Format does its
// full work on it.
BuildPlatform::BuildPlatform(const BuildPlatform& other)
    : engine::Component(other),
      unavailablePrefabIDList(other.unavailablePrefabIDList),
      GizmoShowNodes(other.GizmoShowNodes) {}

// Defined here because the unique_ptr member needs the complete SearchGrid type, which the header
// only declares.
BuildPlatform::~BuildPlatform() = default;

void BuildPlatform::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "unavailablePrefabIDList", unavailablePrefabIDList);
    engine::Field(v, "GizmoShowNodes", GizmoShowNodes);
}

void BuildPlatform::OnCreated() {
    Owner()->SetLayer(Vornex::GetLayerPlatform());
    thisT = Owner();
}

void BuildPlatform::OnStarted() {
    TowerManager::FormatPlatform(*this);
}

glm::vec3 BuildPlatform::GetPos() const {
    return Owner()->Position();
}

glm::quat BuildPlatform::GetRot() const {
    return Owner()->Rotation();
}

float BuildPlatform::GetYaw() const {
    return engine::EulerAngles(GetRot()).y;
}

// The flag is set on the first call, so a later call changes nothing, even with another grid size.
void BuildPlatform::Format(float gridSize, bool autoAdjustTextureToGrid) {
    if (formatted) return;
    formatted = true;
    if (!thisT) thisT = Owner();
    engine::SceneObject& object = *Owner();
    const float g = gridSize;

    // Only the yaw survives; any other tilt is dropped before the extents are measured.
    object.SetRotation(engine::Euler(90.0f, GetYaw(), 0.0f));

    const glm::vec3 worldScale = Vornex::GetWorldScale(object);
    const int columns = CellCount(worldScale.x, g);
    const int rows = CellCount(worldScale.y, g);
    // The cells are counted in the world, so the platform is made that large in the world: a
    // scaled parent would otherwise stretch it past its grid.
    const glm::vec3 local = object.LocalScale();
    // Example: local scale 3 under a parent scale of 2 measures 6 in the world, so the parent
    // factor is 2; six cells of size 1 then need local scale 6 / 2 = 3. A zero local scale takes
    // factor 1 to avoid dividing by zero.
    const glm::vec2 parentScale(local.x != 0.0f ? worldScale.x / local.x : 1.0f,
                                local.y != 0.0f ? worldScale.y / local.y : 1.0f);
    object.SetLocalScale(glm::vec3(static_cast<float>(columns) * g / parentScale.x,
                                   static_cast<float>(rows) * g / parentScale.y, 1.0f));
    const glm::vec3 formattedScale = Vornex::GetWorldScale(object);
    size = glm::vec2(WholePart(formattedScale.x / g), WholePart(formattedScale.y / g));

    if (autoAdjustTextureToGrid) {
        textureOffset = glm::vec2(0.5f, 0.5f);
        textureScale = glm::vec2(formattedScale.x / g, formattedScale.y / g);
    }
    // Comes after rotation and scale are final, since the nodes are placed from the object. The
    // old search copy and kept answers describe the previous nodes and must go with them.
    nodeGraph = AStar::GenerateNode(object, g, 0.0f);
    searchGrid_.reset();
    ForgetSearches();
}

void BuildPlatform::SingleNodePlatform() {
    nodeGraph.clear();
    nodeGraph.emplace_back(GetPos(), 0);
    searchGrid_.reset();
    ForgetSearches();
}

SearchGrid& BuildPlatform::Grid() {
    if (!searchGrid_ || !searchGrid_->Matches(nodeGraph)) {
        searchGrid_ = std::make_unique<SearchGrid>(nodeGraph);
        // Answers kept for another grid mean nothing for this one.
        sharedRoutes_.clear();
        keptBlocked_.clear();
        keptChecked_ = false;
    }
    return *searchGrid_;
}

glm::vec3 BuildPlatform::GetTilePos(const glm::vec3& hitPos, float gridSize) const {
    const float g = gridSize;
    const float yaw = GetYaw();
    const glm::vec3 v = engine::Euler(0.0f, -yaw, 0.0f) * (hitPos - GetPos());
    // With an even count the platform's centre lies on a cell border, so centres sit half a cell
    // off. For 4 cells of size 1, an offset of 0.3 becomes 0.8, rounds to 1 and gives the centre
    // 0.5; for 3 cells it rounds to 0. Nothing is clamped, so a point beyond the platform gets a
    // centre beyond it too.
    const float ax = static_cast<int>(size.x) % 2 == 0 ? g * 0.5f : 0.0f;
    const float az = static_cast<int>(size.y) % 2 == 0 ? g * 0.5f : 0.0f;
    const float i = static_cast<float>(RoundHalfToEven((v.x + ax) / g));
    const float j = static_cast<float>(RoundHalfToEven((v.z + az) / g));
    // Local x and y of the platform are the horizontal axes of its yaw frame.
    const glm::vec3 local(i * g - ax, 0.0f, j * g - az);
    return GetPos() + engine::Euler(0.0f, yaw, 0.0f) * local;
}

NodeTD* BuildPlatform::GetNode(int idx) {
    if (idx < 0 || idx >= NodeCount()) return nullptr;
    return &nodeGraph[static_cast<size_t>(idx)];
}

NodeTD* BuildPlatform::GetNearestNode(const glm::vec3& point, int searchMode) {
    NodeTD* node = Grid().Nearest(nodeGraph, point, searchMode);
    if (node == nullptr) engine::Log::Warning(std::to_string(NodeCount()) + "    node is null");
    return node;
}

size_t BuildPlatform::SearchKeyHash::operator()(const SearchKey& key) const {
    size_t hash = std::hash<int>()(key.entry);
    hash = hash * 1000003u ^ std::hash<int>()(key.exit);
    hash = hash * 1000003u ^ std::hash<int>()(key.block);
    // The smooth flag takes the lowest bit, so two keys that differ in nothing else still hash
    // differently.
    return hash * 2u + (key.smooth ? 1u : 0u);
}

BuildPlatform::SharedSearches::SharedSearches(BuildPlatform& platform) : platform_(platform) {
    // The grid may have changed in any way since the last scope: kept answers are checked at
    // the first question.
    if (platform_.sharing_++ == 0) platform_.keptChecked_ = false;
}

BuildPlatform::SharedSearches::~SharedSearches() {
    if (--platform_.sharing_ == 0) platform_.EndSharing();
}

void BuildPlatform::ForgetSearches() {
    sharedRoutes_.clear();
    keptBlocked_.clear();
    keptChecked_ = false;
}

BuildPlatform::SearchSwitches BuildPlatform::CurrentSwitches() {
    const GridSearchSettings settings = GridSearchSettings::Current();
    const int smoothing = AStar::EnableFreeSmoothing()       ? 2
                          : AStar::EnableDiagonalSmoothing() ? 1
                                                             : 0;
    return {settings.gridSize, settings.diagonal, smoothing};
}

bool BuildPlatform::SmoothingReadsMoreThanTheGrid(bool smooth) {
    // Free smoothing casts lines against towers and obstacles; cutting stairs asks whether the
    // cells beside a corner hold anything, mines included.
    if (!smooth) return false;
    return AStar::EnableFreeSmoothing() ||
           (AStar::EnableDiagonalSmoothing() && !AStar::EnableDiagonal());
}

void BuildPlatform::CheckKeptSearches() {
    // The grid's kept states say which nodes to ask at all: only those holding a tower.
    const SearchGrid& grid = Grid();
    // Set after Grid(), which clears the flag when it has to make a new copy.
    keptChecked_ = true;
    const SearchSwitches switches = CurrentSwitches();
    const size_t count = nodeGraph.size();
    const bool sameGrid = switches == keptSwitches_ && keptBlocked_.size() == count;
    keptSwitches_ = switches;
    keptBlocked_.resize(count, 0);
    changedNodes_.clear();
    for (size_t i = 0; i < count; ++i) {
        // States are compared with the last check, not counted per change: a node blocked and
        // freed again in between counts as unchanged and costs no answers.
        const uint8_t now =
            SearchGrid::BlockedNow(grid.KeptState(static_cast<int>(i)), nodeGraph[i]) ? 1 : 0;
        if (now == keptBlocked_[i]) continue;
        keptBlocked_[i] = now;
        changedNodes_.push_back(static_cast<int>(i));
    }
    // Leaves only after the blocked states are brought up to date, because answers made from now
    // on are measured against them.
    if (sharedRoutes_.empty()) return;
    if (!sameGrid) {
        sharedRoutes_.clear();
        return;
    }
    std::erase_if(sharedRoutes_, [&](const auto& item) {
        const SharedRoute& shared = item.second;
        // Answers that read more than the grid are dropped when a scope ends, so they turn up here
        // only if a tower changed within the scope. They recorded no nodes to test, hence they
        // always go.
        if (!shared.lasting) return true;
        return std::any_of(changedNodes_.begin(), changedNodes_.end(), [&](int node) {
            return grid.Read(shared.expanded, item.first.entry, node);
        });
    });
}

// An answer outlives a scope only if it was asked for in that scope. One made in a first re-route
// and not needed in the second is dropped at the end of the second.
void BuildPlatform::EndSharing() {
    std::erase_if(sharedRoutes_,
                  [](const auto& item) { return !item.second.lasting || !item.second.asked; });
    for (auto& item : sharedRoutes_) item.second.asked = false;
    keptChecked_ = false;
}

Route BuildPlatform::SharedSearch(const SearchKey& key, NodeTD* entry, NodeTD* exit,
                                  NodeTD* block) {
    if (!keptChecked_) CheckKeptSearches();
    auto found = sharedRoutes_.find(key);
    if (found != sharedRoutes_.end()) {
        found->second.asked = true;
        return found->second.route;
    }
    SearchGrid& grid = Grid();
    // Taken before the search so the comparison below can tell whether one ran; if not, expanded
    // has to stay empty.
    const uint64_t before = grid.Searches();
    SharedRoute shared;
    shared.route = MakeRoute(AStar::Search(entry, exit, nodeGraph, grid, block, key.smooth));
    shared.lasting = !SmoothingReadsMoreThanTheGrid(key.smooth);
    // Without a search the answer came from the start alone, which counts as read.
    if (shared.lasting && grid.Searches() != before) grid.ExpandedBy(shared.expanded);
    return sharedRoutes_.emplace(key, std::move(shared)).first->second.route;
}

std::vector<glm::vec3> BuildPlatform::searchPath(int entryID, int exitID, int blockIdx,
                                                 bool smooth) {
    std::vector<glm::vec3> route;
    searchPath(entryID, exitID, blockIdx, smooth, route);
    return route;
}

void BuildPlatform::searchPath(int entryID, int exitID, int blockIdx, bool smooth,
                               std::vector<glm::vec3>& route) {
    NodeTD* entry = GetNode(entryID);
    NodeTD* exit = GetNode(exitID);
    if (entry == nullptr || exit == nullptr) {
        // Emptied explicitly, as the caller's vector may still hold an earlier route.
        route.clear();
        return;
    }
    NodeTD* block = blockIdx >= 0 ? GetNode(blockIdx) : nullptr;
    // Without a scope nothing is looked up or stored, so the route reflects the nodes as they are
    // at the call.
    if (sharing_ == 0) {
        route = AStar::Search(entry, exit, nodeGraph, Grid(), block, smooth);
        return;
    }
    // Every negative block index becomes -1, so calls without a blocked node share one entry.
    const Route shared =
        SharedSearch({entryID, exitID, blockIdx >= 0 ? blockIdx : -1, smooth}, entry, exit, block);
    // Copied, so the caller can alter its route without touching the shared answer.
    route.assign(shared->begin(), shared->end());
}

bool BuildPlatform::BuildTower(int nodeIdx, UnitTower* tower, bool updatePath) {
    NodeTD* node = GetNode(nodeIdx);
    // A refused tower leaves the kept answers and routes as they were.
    if (node == nullptr || !node->SetTower(tower)) return false;
    // Also matters inside an open scope, where the next question would otherwise get an answer
    // from before the tower stood.
    keptChecked_ = false;
    if (updatePath) UpdatePath(tower);
    return true;
}

void BuildPlatform::RemoveTower(int nodeIdx, bool updatePath) {
    NodeTD* node = GetNode(nodeIdx);
    if (node == nullptr) return;
    node->ClearTower();
    keptChecked_ = false;
    if (updatePath) UpdatePath(nullptr);
}

void BuildPlatform::UpdatePath(UnitTower* tower) {
    if (walkable) StartRoutine(_UpdatePath(engine::Ref<UnitTower>(tower)));
}

engine::Routine BuildPlatform::_UpdatePath(engine::Ref<UnitTower> tower) {
    // One frame later, never at once: towers added and removed in one frame each get their
    // own pass, and creeps keep the routes they hold until then.
    co_await engine::NextFrame{};
    // Opened after the wait, so the scope does not span a frame in which towers may change. One
    // scope covers all paths, letting them share answers.
    SharedSearches sharing(*this);
    for (const engine::Ref<Path>& path : pathList) {
        if (path) path->UpdatePlatformPath(this, tower.Get());
    }
    // Runs once after the loop, when the paths have been updated.
    Path::UpdateDistToEndOnAllPath();
}

bool BuildPlatform::CheckForNode(int nodeIdx) {
    if (!walkable) return true;
    // Two passes: the list of cut paths must be complete before the first alternative is sought,
    // since each query receives all of them. With A and B cut and C open, A and B are each asked
    // with the list A, B, and one failure refuses the node.
    std::vector<Path*> cut;
    for (const engine::Ref<Path>& path : pathList) {
        if (path && !path->CheckForNode(this, nodeIdx)) cut.push_back(path.Get());
    }
    for (Path* path : cut) {
        if (!path->CheckForNodeAltPath(this, nodeIdx, cut)) return false;
    }
    return true;
}

// Duplicates are kept: a path with two sections here is listed twice and visited twice by the
// loops above.
void BuildPlatform::AddPath(Path* path) {
    pathList.emplace_back(path);
}

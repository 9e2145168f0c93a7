/*
 * Times the interface and tween systems with no window. A fixture builds one fixed tree of a
 * thousand widgets, and three benchmarks run it through layout and draw list building, through the
 * same plus software drawing, and through input routing. A fourth needs no widgets and only
 * advances tweens. Each builds its scene before the timed loop, so that only the work of a frame
 * is measured.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/world.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

using ui::Button;
using ui::Canvas;
using ui::HorizontalLayoutGroup;
using ui::RectTransform;
using ui::Text;
using ui::UIInputFrame;
using ui::UISystem;
using ui::VerticalLayoutGroup;

constexpr glm::vec2 kScreen{1366.0f, 768.0f};
constexpr int kRows = 111;
constexpr int kCellsPerRow = 4;

// Returns the transform and not the object; callers reach the object again through Owner() to add
// further components.
RectTransform* AddRect(World& world, SceneObject* parent, const std::string& name) {
    SceneObject* object = world.CreateObject(name, parent);
    return object->AddComponent<RectTransform>();
}

// A column of 111 rows; each row is a horizontal group on an image with four cells, each cell
// an image button with a label (a text, or a second image): 1 + 111 × (1 + 4 × 2) = 1,000
// widget objects, every one laid out by a group.
struct WidgetScene {
    World world;
    // Installed into the world above while the members are initialised, so `world` has to stay
    // declared before it.
    UISystem& ui = UISystem::Install(world);
    int widgets = 0;

    explicit WidgetScene(bool withText) {
        // The canvas object itself is not counted in `widgets`; the count starts with the column.
        SceneObject* root = world.CreateObject("Canvas");
        root->AddComponent<Canvas>();
        RectTransform* column = AddRect(world, root, "Column");
        column->SetAnchors({0, 0}, {1, 1});
        column->SetSizeDelta({0, 0});
        auto* columnLayout = column->Owner()->AddComponent<VerticalLayoutGroup>();
        columnLayout->SetControlChildSize(true, true);
        columnLayout->SetChildForceExpand(true, true);
        columnLayout->SetSpacing(1);
        ++widgets;
        for (int row = 0; row < kRows; ++row) {
            RectTransform* rowRect = AddRect(world, column->Owner(), "Row" + std::to_string(row));
            rowRect->Owner()->AddComponent<ui::Image>()->SetColor({0.1f, 0.1f, 0.2f, 1});
            auto* rowLayout = rowRect->Owner()->AddComponent<HorizontalLayoutGroup>();
            rowLayout->SetControlChildSize(true, true);
            rowLayout->SetChildForceExpand(true, true);
            rowLayout->SetSpacing(4);
            rowLayout->SetPadding({4, 4, 1, 1});
            ++widgets;
            for (int cell = 0; cell < kCellsPerRow; ++cell) {
                RectTransform* cellRect = AddRect(world, rowRect->Owner(), "Cell");
                auto* image = cellRect->Owner()->AddComponent<ui::Image>();
                // Red climbs from 0.2 to 0.65 over the four cells of a row.
                image->SetColor({0.2f + 0.15f * cell, 0.5f, 0.3f, 1});
                cellRect->Owner()->AddComponent<Button>();
                RectTransform* labelRect = AddRect(world, cellRect->Owner(), "Text");
                // A cell has no layout group, so its label follows the cell's size by these
                // anchors alone.
                labelRect->SetAnchors({0, 0}, {1, 1});
                labelRect->SetSizeDelta({0, 0});
                if (withText) {
                    auto* label = labelRect->Owner()->AddComponent<Text>();
                    // Numbers run on from row to row, so every label is different: row 110, cell 3
                    // is "Item 443".
                    label->SetText("Item " + std::to_string(row * kCellsPerRow + cell));
                    label->SetFontSize(5);
                    label->SetAlignment(TextAlign::Center);
                } else {
                    labelRect->Owner()->AddComponent<ui::Image>()->SetColor({1, 1, 1, 0.5f});
                }
                // The cell and its label. With the row this makes 9 widgets a row, and 111 × 9 + 1
                // = 1000.
                widgets += 2;
            }
        }
    }
};

// Layout of every group plus building the draw list, as the render phase does each frame.
void BM_UILayoutAndDrawList(benchmark::State& state) {
    WidgetScene scene(state.range(0) != 0);
    DrawList list;
    for (auto _ : state) {
        // Emptied on each pass, so the list holds one frame and the "commands" counter below is
        // not a sum over all iterations.
        list.Clear();
        scene.ui.DrawCanvases(list, kScreen);
        benchmark::DoNotOptimize(list.Size());
    }
    state.counters["widgets"] = scene.widgets;
    state.counters["commands"] = static_cast<double>(list.Size());
    // Items are widgets, so the reported rate is widgets laid out and listed per second.
    state.SetItemsProcessed(state.iterations() * scene.widgets);
}
BENCHMARK(BM_UILayoutAndDrawList)->Arg(0)->Arg(1)->ArgName("text")->Unit(benchmark::kMicrosecond);

// The whole interface frame drawn into a 1366 × 768 offscreen image.
void BM_UIFrameOffscreen(benchmark::State& state) {
    WidgetScene scene(state.range(0) != 0);
    OffscreenRenderer renderer(static_cast<int>(kScreen.x), static_cast<int>(kScreen.y));
    // Text is laid out with the measurer of the renderer that also draws it. Only the address is
    // handed over, so the renderer has to live as long as canvases are being drawn.
    scene.ui.SetTextMeasurer(&renderer.Measurer());
    DrawList list;
    for (auto _ : state) {
        list.Clear();
        scene.ui.DrawCanvases(list, kScreen);
        // Each frame starts from opaque black, and the list is drawn between BeginFrame and
        // EndFrame.
        renderer.BeginFrame(Color(0, 0, 0, 1));
        renderer.Draw(list);
        renderer.EndFrame();
    }
    state.counters["widgets"] = scene.widgets;
    state.SetItemsProcessed(state.iterations() * scene.widgets);
}
BENCHMARK(BM_UIFrameOffscreen)->Arg(0)->Arg(1)->ArgName("text")->Unit(benchmark::kMillisecond);

// One frame of input routing: layout, the hit test under a moving pointer, hover changes.
void BM_UIInputFrame(benchmark::State& state) {
    // Labels are images here, which keeps the cost of text out of the input figures.
    WidgetScene scene(false);
    UIInputFrame frame;
    frame.screenSize = kScreen;
    frame.realDeltaTime = 1.0f / 60.0f;
    float x = 0.0f;
    for (auto _ : state) {
        // Sweeps the pointer from left to right in steps of 7. From 1365 it still goes on to 1372,
        // just past the edge, and only then back to 0, so a sweep takes 197 frames.
        x = x > kScreen.x ? 0.0f : x + 7.0f;
        // Only x moves, so hover changes come from passing between cells and not between rows.
        frame.pointers = {{-1, {x, 400.0f}, false, false, false}};
        scene.ui.ProcessInput(frame, nullptr);
    }
    state.counters["widgets"] = scene.widgets;
}
BENCHMARK(BM_UIInputFrame)->Unit(benchmark::kMicrosecond);

// A thousand tweens of scale, fade and position advanced by one frame.
void BM_TweenAdvance(benchmark::State& state) {
    World world;
    TweenSystem& tweens = TweenSystem::Install(world);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        SceneObject* object = world.CreateObject("Tweened");
        // Each object gets two tweens, and both loop for ever, so the load does not shrink however
        // many iterations run. An argument of 1000 therefore starts 2000 tweens.
        tweens.Scale(object, 2.0f, 1.0f).SetLoops(Tween::kInfiniteLoops, LoopType::Yoyo);
        tweens.LocalMove(object, {1, 2, 3}, 0.7f)
            .SetLoops(Tween::kInfiniteLoops, LoopType::Restart);
    }
    for (auto _ : state) tweens.Advance(1.0f / 60.0f, 1.0f / 60.0f);
    // Counts the tweens still active after the loop, which makes the rate one of tweens per second
    // and not of objects.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tweens.ActiveCount()));
}
BENCHMARK(BM_TweenAdvance)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();

#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::uitest {

// Text entry that only counts what the widgets ask of it.
class FakeTextEntry final : public ui::TextEntryPort {
  public:
    void StartTextInput() override { ++starts; }
    void StopTextInput() override { ++stops; }
    std::string ClipboardText() const override { return clipboard; }

    int starts = 0;
    int stops = 0;
    std::string clipboard;
};

// A world with the interface system and one root canvas. At the default 1366 x 768 screen a
// canvas unit is one pixel, so positions read the same in both.
class UIFixture : public ::testing::Test {
  protected:
    UIFixture() : ui(ui::UISystem::Install(world)) {
        canvasObject = world.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<ui::Canvas>();
        ui.Refresh(screen);
    }

    void SetScreen(glm::vec2 size) {
        screen = size;
        ui.Refresh(screen);
    }

    // A rectangle anchored at one point of its parent (the canvas when `parent` is null);
    // by default the point is the lower-left corner and the position is the rectangle's centre.
    ui::RectTransform* MakeRect(const std::string& name, SceneObject* parent, glm::vec2 position,
                                glm::vec2 size, glm::vec2 anchor = glm::vec2(0.0f),
                                glm::vec2 pivot = glm::vec2(0.5f)) {
        SceneObject* object = world.CreateObject(name, parent ? parent : canvasObject);
        auto* rect = object->AddComponent<ui::RectTransform>();
        rect->SetAnchors(anchor, anchor);
        rect->SetPivot(pivot);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return rect;
    }

    ui::Image* MakeImage(const std::string& name, SceneObject* parent, glm::vec2 position,
                         glm::vec2 size, const Color& color = Color(1.0f)) {
        ui::RectTransform* rect = MakeRect(name, parent, position, size);
        auto* image = rect->Owner()->AddComponent<ui::Image>();
        image->SetColor(color);
        return image;
    }

    // One frame of pointer input.
    void Frame(std::vector<ui::PointerInput> pointers, float wheelNotches = 0.0f,
               ui::KeyboardInput keyboard = {}) {
        ui::UIInputFrame frame;
        frame.screenSize = screen;
        frame.pointers = std::move(pointers);
        frame.scrollNotches = wheelNotches;
        frame.keyboard = std::move(keyboard);
        frame.realDeltaTime = 1.0f / 60.0f;
        for (const ui::PointerInput& pointer : frame.pointers) {
            if (pointer.id == -1) lastMouse_ = pointer.position;
        }
        ui.ProcessInput(frame, &textEntry);
    }
    void MouseMove(glm::vec2 at, bool held = false) { Frame({{-1, at, false, held, false}}); }
    void MouseDown(glm::vec2 at) { Frame({{-1, at, true, true, false}}); }
    void MouseUp(glm::vec2 at) { Frame({{-1, at, false, false, true}}); }
    void MouseClick(glm::vec2 at) {
        MouseDown(at);
        MouseUp(at);
    }
    // Keys and text with the mouse left where it was.
    void Keys(ui::KeyboardInput keyboard) {
        Frame({{-1, lastMouse_, false, false, false}}, 0.0f, std::move(keyboard));
    }

    World world;
    ui::UISystem& ui;
    SceneObject* canvasObject = nullptr;
    ui::Canvas* canvas = nullptr;
    glm::vec2 screen{1366.0f, 768.0f};
    FakeTextEntry textEntry;

  private:
    glm::vec2 lastMouse_{-100.0f, -100.0f};
};

}  // namespace engine::uitest

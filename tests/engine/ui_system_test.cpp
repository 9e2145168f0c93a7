/*
 * Runs whole world frames, from scripted input to what the widgets report or draw. Events are
 * queued on `script` under a frame number, the input system plays them into the world's `Input`,
 * and the interface system passes them on to the widgets, whose listeners record the outcome. A
 * test therefore queues its events first and then runs enough frames to reach the last one. The
 * final two tests leave input aside and check the drawn overlay and the list of root canvases.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Notes in its frame step whether the finger it watches is over the interface, as the
// battle's tap handling asks it.
class OverInterfaceProbe : public Component {
    ENGINE_COMPONENT(OverInterfaceProbe)
  public:
    int finger = 0;
    std::vector<bool> seen;

  protected:
    // Adds an entry only in the frame where the watched finger lifts, so `seen` holds one answer
    // per lift. The touch can still be found in that frame, with `ended` set.
    void OnFrame() override {
        Input& input = GetWorld()->GetInput();
        if (const Touch* touch = input.FindTouch(finger); touch != nullptr && touch->ended) {
            seen.push_back(input.IsPointerOverInterface(finger));
        }
    }
};

// The whole frame: scripted input through the input system, then the interface system.
class UISystemTest : public ::testing::Test {
  protected:
    // The input system is added before the interface system, in the order a frame needs them. It
    // owns the script, and `script` is just a way in for the tests.
    UISystemTest() {
        auto inputSystem = std::make_unique<InputSystem>();
        script = inputSystem->AddSource(std::make_unique<InputScript>());
        world.AddSystem(std::move(inputSystem));
        ui = &ui::UISystem::Install(world);
        SceneObject* canvasObject = world.CreateObject("Canvas");
        canvasObject->AddComponent<ui::Canvas>();
        root = canvasObject;
    }

    ui::Image* MakeImage(const std::string& name, glm::vec2 center, glm::vec2 size) {
        SceneObject* object = world.CreateObject(name, root);
        auto* rect = object->AddComponent<ui::RectTransform>();
        // Both anchors sit at the parent's lower-left corner, so positions here use the same
        // coordinates as the scripted pointer.
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(center);
        return object->AddComponent<ui::Image>();
    }

    World world;
    InputScript* script = nullptr;
    ui::UISystem* ui = nullptr;
    SceneObject* root = nullptr;
};

TEST_F(UISystemTest, ScriptedClickReachesTheButton) {
    auto* button = MakeImage("Play", {300, 300}, {100, 50})->Owner()->AddComponent<ui::Button>();
    int clicks = 0;
    button->Clicked().AddListener([&clicks] { ++clicks; });
    script->Click(2, {300, 300});
    // The button spans x 250 to 350. This press starts on it but is released far away, so it must
    // not count, which leaves the one click from frame 2.
    script->Press(5, {310, 300}).Release(6, {800, 600});
    world.RunFrames(8, 1.0f / 60.0f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UISystemTest, FingerReleasedOverAPanelIsOverTheInterfaceInThatFrame) {
    MakeImage("Panel", {300, 300}, {200, 200});
    auto* probe = world.CreateObject("Probe")->AddComponent<OverInterfaceProbe>();
    probe->finger = 2;
    // The panel covers 200 to 400 on both axes. The first touch lifts inside it and gives true;
    // the second, reusing finger 2, lifts outside and gives false.
    script->TouchBegin(1, 2, {300, 300}).TouchEnd(2, 2, {320, 310});
    script->TouchBegin(4, 2, {900, 600}).TouchEnd(5, 2, {900, 600});
    world.RunFrames(6, 1.0f / 60.0f);
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
}

TEST_F(UISystemTest, KeyboardReachesTheFocusedFieldThroughTheInput) {
    ui::Image* box = MakeImage("Name", {300, 300}, {300, 40});
    auto* field = box->Owner()->AddComponent<ui::InputField>();
    std::string submitted;
    field->Submitted().AddListener([&submitted](const std::string& text) { submitted = text; });
    Input& input = world.GetInput();
    script->Click(1, {300, 300});
    // The text goes from "abc" to "ab" in frame 4, then to "abZ" with the paste in frame 6, and is
    // submitted in frame 8.
    script->Text(3, "abc").KeyDown(4, "backspace").KeyUp(5, "backspace");
    script->KeyDown(6, "left ctrl").KeyDown(6, "v").KeyUp(7, "v").KeyUp(7, "left ctrl");
    script->KeyDown(8, "return");
    input.SetClipboardText("Z");
    // Three frames cover the click and the typing, so the edit is still open. Five more reach the
    // return key in frame 8, which closes it.
    world.RunFrames(3, 1.0f / 60.0f);
    EXPECT_TRUE(input.TextInputActive());
    world.RunFrames(5, 1.0f / 60.0f);
    EXPECT_EQ(submitted, "abZ");
    EXPECT_FALSE(input.TextInputActive());
}

TEST_F(UISystemTest, InterfaceDrawsAsTheRenderersOverlay) {
    auto renderer = std::make_unique<NullRenderer>(glm::ivec2(1366, 768));
    // Taken before the renderer is moved away. Moving the `unique_ptr` leaves the renderer itself
    // in place, so the address still serves for the comparison at the end.
    const TextMeasurer* fontMeasurer = &renderer->Measurer();
    auto renderSystem = std::make_unique<RenderSystem>(std::move(renderer));
    RenderSystem* render = renderSystem.get();
    world.AddSystem(std::move(renderSystem));
    MakeImage("Badge", {100, 100}, {20, 20});
    world.Step(1.0f / 60.0f);
    size_t vertices = 0;
    for (const DrawCommand& command : render->LastFrame().Commands()) {
        vertices += command.vertices.size();
    }
    // One plain image is two triangles of three vertices, and nothing else in this world draws.
    EXPECT_EQ(vertices, 6u);
    EXPECT_EQ(&ui->Measurer(), fontMeasurer) << "text is laid out with the renderer's font";
}

TEST_F(UISystemTest, CanvasMadeBeforeTheSystemIsFound) {
    // A separate world, since the fixture's own already has its interface system before its
    // canvas.
    World other;
    SceneObject* early = other.CreateObject("Early");
    early->AddComponent<ui::Canvas>();
    ui::UISystem& late = ui::UISystem::Install(other);
    ASSERT_EQ(late.RootCanvases().size(), 1u);
    early->SetActive(false);
    EXPECT_TRUE(late.RootCanvases().empty());
    early->SetActive(true);
    EXPECT_EQ(late.RootCanvases().size(), 1u);
    other.Destroy(early);
    // `Destroy` is followed by a step so that the removal has been carried out before the list is
    // read.
    other.Step(1.0f / 60.0f);
    EXPECT_TRUE(late.RootCanvases().empty());
}

}  // namespace
}  // namespace engine

/*
 * Shows battle messages on a pool of text lines. While the component is active, its static handler
 * listens to the message event and forwards each text to the registered instance, which picks an
 * inactive line, writes the text and starts a display routine. That routine fades the line and
 * starts a second routine for each change of scale. A line's active flag is the sole mark of
 * whether it can be taken.
 */
#include "battle/ui/ui_message.h"

#include <algorithm>

#include "battle/core/vornex.h"
#include "battle/ui/ui.h"
#include "engine/core/fields.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"

engine::Ref<UIMessage> UIMessage::instance;

namespace {

constexpr const char* kLineName = "TextMessage";

// Without a world the step is zero, so a running scale change holds its fraction instead of
// advancing.
float RealDeltaTime() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? world->Clock().realDeltaTime : 0.0f;
}

}  // namespace

// ---- UIMsgItem -------------------------------------------------------------------------------

UIMessage::UIMsgItem::UIMsgItem(engine::SceneObject* obj) : rootObj(obj) {
    Init();
}

// Runs from the constructor, and again from OnStarted for lines already in the list, since Visit
// covers only the root object. The label is looked for on the line itself first, then on its child
// "Text"; it stays null when neither has one.
void UIMessage::UIMsgItem::Init() {
    engine::SceneObject* root = rootObj.Get();
    if (root == nullptr) return;
    rectT = engine::ui::RectTransform::Of(root);
    engine::ui::CanvasGroup* group = root->GetComponent<engine::ui::CanvasGroup>();
    // Added when missing, because the display routine fades the line through this group.
    if (group == nullptr) group = root->AddComponent<engine::ui::CanvasGroup>();
    group->SetInteractable(false);
    group->SetBlocksPointer(false);
    canvasG = group;
    engine::ui::Text* text = root->GetComponent<engine::ui::Text>();
    if (text == nullptr) {
        if (engine::SceneObject* child = root->FindChild("Text")) {
            text = child->GetComponent<engine::ui::Text>();
        }
    }
    label = text;
}

void UIMessage::UIMsgItem::Visit(engine::FieldVisitor& v) {
    engine::Field(v, "rootObj", rootObj);
}

// ---- life cycle ------------------------------------------------------------------------------

void UIMessage::OnCreated() {
    UIScreen::OnCreated();
    engine::StaticState::Register("UIMessage.instance", [] { instance.Clear(); });
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) {
        group->SetInteractable(false);
        group->SetBlocksPointer(false);
        group->SetAlpha(1.0f);
    }
    // A stack created later takes over from an earlier one, and messages then go to the newer.
    instance = this;
    Owner()->SetActive(true);
}

void UIMessage::OnStarted() {
    // The list can already be filled here, by visited data or by a message that arrived before the
    // start.
    if (msgList.empty()) {
        MakeStartLines();
        return;
    }
    for (UIMsgItem& item : msgList) item.Init();
}

// The template itself becomes the first line, so the loop counts from 2 and names the copies
// TextMessage2 to TextMessage5. Without a template the list stays empty.
void UIMessage::MakeStartLines() {
    if (messageObj.Get() == nullptr) return;
    msgList.emplace_back(messageObj.Get());
    for (int i = 2; i <= kStartLineCount; ++i) {
        msgList.emplace_back(UI::Clone(messageObj.Get(), kLineName + std::to_string(i)));
    }
    // Hiding the lines marks them as free for GetUnusedTextIndex.
    for (UIMsgItem& item : msgList) {
        if (engine::SceneObject* line = item.rootObj.Get()) line->SetActive(false);
    }
}

void UIMessage::OnActivated() {
    Vornex::onPopupMessageE.Subscribe(&UIMessage::DisplayMessage);
}

void UIMessage::OnDeactivated() {
    Vornex::onPopupMessageE.Unsubscribe(&UIMessage::DisplayMessage);
}

// ---- messages --------------------------------------------------------------------------------

void UIMessage::DisplayMessage(const std::string& msg) {
    DisplayMessageStack(msg);
}

void UIMessage::DisplayMessageStack(const std::string& msg) {
    UIMessage* stack = instance.Get();
    if (stack != nullptr && !stack->IsDestroyed()) stack->_DisplayMessageStack(msg);
}

// A message raised before the stack has started still gets one of the five start lines.
void UIMessage::_DisplayMessageStack(const std::string& msg) {
    if (msgList.empty()) MakeStartLines();
    // AddLine clones this template, so without it the message is dropped before a line is chosen.
    if (messageObj.Get() == nullptr) return;
    const int index = GetUnusedTextIndex();
    // Taken after the index is known: finding a line may append to the vector, which can move its
    // entries and invalidate earlier references.
    UIMsgItem& item = msgList[static_cast<size_t>(index)];
    if (engine::ui::Text* text = item.label.Get()) text->SetText(msg);
    StartRoutine(DisplayItemRoutineStack(item));
}

// The first inactive line wins, and lines whose object is gone are skipped. With five lines all
// active, AddLine appends TextMessage6 and returns index 5.
int UIMessage::GetUnusedTextIndex() {
    for (size_t i = 0; i < msgList.size(); ++i) {
        const engine::SceneObject* line = msgList[i].rootObj.Get();
        if (line != nullptr && !line->ActiveSelf()) return static_cast<int>(i);
    }
    return AddLine();
}

int UIMessage::AddLine() {
    const std::string name = kLineName + std::to_string(msgList.size() + 1);
    msgList.emplace_back(UI::Clone(messageObj.Get(), name));
    return static_cast<int>(msgList.size()) - 1;
}

// The item is a copy: the list may grow while the line shows, which would move its entries.
engine::Routine UIMessage::DisplayItemRoutineStack(UIMsgItem item) {
    engine::SceneObject* line = item.rootObj.Get();
    if (line == nullptr) co_return;
    line->SetAsLastSibling();
    const glm::vec3 zoomed = scale * scaleZoomed;
    UI::FadeIn(item.canvasG.Get(), kZoomDuration, line);
    StartRoutine(ScaleRectTRoutineStack(item.rootObj, kZoomDuration, scale, zoomed));
    co_await UI::WaitForRealSeconds(kZoomDuration);
    StartRoutine(ScaleRectTRoutineStack(item.rootObj, kShrinkDuration, zoomed, scale));
    // The shrink runs inside this hold, so the fade-out begins 0.1 + 2.25 = 2.35 seconds after the
    // message came up.
    co_await UI::WaitForRealSeconds(kHoldDuration);
    // The line may have been destroyed during the waits, so the reference is tested again.
    if (!item.rootObj) co_return;
    UI::FadeOut(item.canvasG.Get(), kFadeOutDuration, item.rootObj.Get());
}

// The end value is approached but not written: the next sequence on the line begins by
// writing its own start value.
engine::Routine UIMessage::ScaleRectTRoutineStack(engine::Ref<engine::SceneObject> rect,
                                                  float duration, glm::vec3 from, glm::vec3 to) {
    // A duration of 0.25 gives a rate of 4, so a frame of 0.05 seconds adds 0.2 to the fraction. A
    // duration of zero or less starts at 1 and writes no scale at all.
    const float rate = duration > 0.0f ? 1.0f / duration : 0.0f;
    float fraction = duration > 0.0f ? 0.0f : 1.0f;
    while (fraction < 1.0f) {
        if (!rect) co_return;
        rect->SetLocalScale(from + (to - from) * std::clamp(fraction, 0.0f, 1.0f));
        fraction += RealDeltaTime() * rate;
        co_await engine::NextFrame{};
    }
}

void UIMessage::Visit(engine::FieldVisitor& v) {
    UIScreen::Visit(v);
    engine::Field(v, "scale", scale);
    engine::Field(v, "scaleZoomed", scaleZoomed);
    engine::Field(v, "messageObj", messageObj);
    engine::Field(v, "msgList", msgList);
}

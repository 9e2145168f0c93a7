/*
 * Gives panels static helpers for copying, measuring and labelling elements, and runs timed alpha
 * changes as routines. FadeIn, FadeOut and Fade only choose the start and end values; StartFade
 * makes sure of a host through Init and starts FadeRoutine on it, and the handle it returns is
 * what StopFade takes. Time comes from the current world's real clock, which reads 0 when there is
 * no world.
 */
#include "battle/ui/ui.h"

#include <algorithm>
#include <cstdlib>

#include "battle/ui/ui_control.h"
#include "engine/core/frame_clock.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"

engine::Ref<UI> UI::instance;

namespace {

constexpr const char* kHostName = "UI_Utility";
constexpr const char* kHighlightOpen = "<color=#ff9632ff>";
constexpr const char* kHighlightClose = "</color>";

double RealTime() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? world->Clock().realTime : 0.0;
}

float RealDeltaTime() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? world->Clock().realDeltaTime : 0.0f;
}

}  // namespace

// ---- host ------------------------------------------------------------------------------------

void UI::Init() {
    // A host already marked destroyed counts as none, so a fresh one replaces it. Without a world
    // nothing is made, which is why StartFade still tests for a host after calling this.
    UI* host = instance.Get();
    if (host != nullptr && !host->IsDestroyed()) return;
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    instance = world->CreateObject(kHostName)->AddComponent<UI>();
}

// ---- pointer and scale -----------------------------------------------------------------------

bool UI::IsCursorOnUI(int inputID) {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return false;
    const engine::Input& input = world->GetInput();
    if (inputID < 0 && input.TouchCount() > 0) inputID = input.GetTouch(0).id;
    return input.IsPointerOverInterface(inputID);
}

float UI::GetScaleFactor() {
    engine::World* world = engine::World::Current();
    const float screenWidth = world != nullptr ? world->GetInput().ScreenSize().x : 0.0f;
    return engine::ui::ScaleFactorFor(screenWidth, UIControl::GetScaleReferenceWidth());
}

// ---- elements --------------------------------------------------------------------------------

engine::SceneObject* UI::Clone(engine::SceneObject* templateObj, const std::string& name,
                               glm::vec3 posOffset) {
    engine::World* world = engine::World::Current();
    if (templateObj == nullptr || world == nullptr) return nullptr;
    engine::SceneObject* copy = world->Instantiate(*templateObj, templateObj->Parent());
    copy->SetName(name.empty() ? templateObj->Name() : name);
    // Both objects have the same parent, so local values line up: a template at x 10 with an
    // offset of 5 gives a copy at x 15.
    copy->SetLocalPosition(templateObj->LocalPosition() + posOffset);
    copy->SetLocalScale(templateObj->LocalScale());
    return copy;
}

void UI::SetCallback(engine::SceneObject* obj, Callback enter, Callback exit) {
    if (obj == nullptr) return;
    UIItemCallback* callback = obj->GetComponent<UIItemCallback>();
    // An existing callback component is reused, so a second call replaces both functions rather
    // than adding to them, and passing an empty one clears its slot.
    if (callback == nullptr) callback = obj->AddComponent<UIItemCallback>();
    callback->enterCB = std::move(enter);
    callback->exitCB = std::move(exit);
}

glm::vec3 UI::GetCorner(const engine::ui::RectTransform* rectT, int corner) {
    // A missing rectangle gives the world origin, which a caller cannot tell from a real corner
    // there.
    return rectT != nullptr ? rectT->WorldCorner(corner) : glm::vec3(0.0f);
}

void UI::SetPivot(int pivotCorner, engine::ui::RectTransform* rectT) {
    if (rectT == nullptr) return;
    switch (pivotCorner) {
        case 0:
            rectT->SetPivot({0.0f, 0.0f});
            break;
        case 1:
            rectT->SetPivot({0.0f, 1.0f});
            break;
        case 2:
            rectT->SetPivot({1.0f, 1.0f});
            break;
        case 3:
            rectT->SetPivot({1.0f, 0.0f});
            break;
        default:
            break;
    }
}

// ---- text ------------------------------------------------------------------------------------

std::string UI::IntToString(int value) {
    // The magnitude in 64 bits, so the lowest int has one too.
    const long long magnitude = std::llabs(static_cast<long long>(value));
    const std::string digits = std::to_string(magnitude);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits left rather than those done, so groups form from the right: for
        // 1234567 a comma goes in at i = 1 (6 left) and i = 4 (3 left), giving 1,234,567. The i >
        // 0 test keeps 123456 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return value < 0 ? "-" + grouped : grouped;
}

std::string UI::Color(const std::string& text) {
    return kHighlightOpen + text + kHighlightClose;
}

// ---- timed sequences -------------------------------------------------------------------------

engine::Routine UI::WaitForRealSeconds(float seconds) {
    Init();
    // The end time is fixed once, so uneven frames do not add up to a longer wait.
    const double until = RealTime() + seconds;
    while (RealTime() + engine::TimeTolerance(seconds) < until) co_await engine::NextFrame{};
}

engine::RoutineHandle UI::FadeIn(engine::ui::CanvasGroup* canvasGroup, float duration,
                                 engine::SceneObject* obj) {
    return StartFade(canvasGroup, duration, 0.0f, 1.0f, obj);
}

engine::RoutineHandle UI::FadeOut(engine::ui::CanvasGroup* canvasGroup, float duration,
                                  engine::SceneObject* obj) {
    return StartFade(canvasGroup, duration, 1.0f, 0.0f, obj);
}

engine::RoutineHandle UI::Fade(engine::ui::CanvasGroup* canvasGroup, float duration,
                               float startValue, float endValue) {
    return StartFade(canvasGroup, duration, startValue, endValue, nullptr);
}

void UI::StopFade(engine::RoutineHandle fade) {
    UI* host = instance.Get();
    if (host != nullptr && !host->IsDestroyed()) host->StopRoutine(fade);
}

engine::RoutineHandle UI::StartFade(engine::ui::CanvasGroup* canvasGroup, float duration,
                                    float startValue, float endValue, engine::SceneObject* obj) {
    Init();
    UI* host = instance.Get();
    if (host == nullptr) return {};
    // The raw pointers become Refs in the routine's parameters, which live as long as the routine,
    // so it can notice between frames that the group or the object has been destroyed.
    return host->StartRoutine(FadeRoutine(canvasGroup, duration, startValue, endValue, obj));
}

// A second fade on the same group runs beside the first and the last to write in a frame wins,
// unless its starter stops the first (panels do, see UIScreen). It stops early on its own only
// when its group is destroyed.
//
// Each frame first adds its own real time and then writes the alpha, so the fade shows its end
// value in the very frame whose time completes the duration, whenever it was started. The
// clock's slack keeps frame times that add up to the duration from ending a frame late. A
// duration of 0 or less ends on the next frame.
engine::Routine UI::FadeRoutine(engine::Ref<engine::ui::CanvasGroup> canvasGroup, float duration,
                                float startValue, float endValue,
                                engine::Ref<engine::SceneObject> obj) {
    // The object is switched on before the group is checked, so it appears even when there is no
    // group to fade.
    if (endValue > 0.0f && obj && !obj->IsDestroyed()) obj->SetActive(true);
    if (!canvasGroup) co_return;
    canvasGroup->SetAlpha(startValue);
    double elapsed = 0.0;
    while (true) {
        co_await engine::NextFrame{};
        // The group may have gone while the routine waited. Leaving here also skips the switch-off
        // at the end, so the object stays as it is.
        if (!canvasGroup) co_return;
        elapsed += RealDeltaTime();
        // The zero test also guards the division below.
        if (duration <= 0.0f || elapsed + engine::TimeTolerance(duration) >= duration) break;
        const float progress = std::clamp(static_cast<float>(elapsed / duration), 0.0f, 1.0f);
        // For a FadeOut over 0.5 s with 0.2 s elapsed, progress is 0.4 and the alpha is 1 + 0.4 *
        // (0 - 1) = 0.6.
        canvasGroup->SetAlpha(startValue + progress * (endValue - startValue));
    }
    // Written outright rather than interpolated, so the alpha lands exactly on the end value.
    canvasGroup->SetAlpha(endValue);
    if (endValue <= 0.0f && obj && !obj->IsDestroyed()) obj->SetActive(false);
}

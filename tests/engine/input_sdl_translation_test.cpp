/*
 * Builds SDL events by hand, passes them to TranslateSdlEvent and checks the engine input events
 * that come back, so no window is opened here. The builders zero an SDL_Event and fill just the
 * fields a case depends on, while HighDensity gives the scale from window points to drawable
 * pixels. A test passes the same FingerIds to all its calls, because that table carries finger
 * numbering from one event to the next. An empty result means the event was dropped. The text test
 * goes one step further and applies the result to an Input.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/input.h"
#include "engine/platform/sdl_event_translation.h"

namespace engine {
namespace {

// A window of 683 x 384 points on a screen of double density.
PointerMapping HighDensity() {
    // Both axes scale by 2 (1366 / 683 and 768 / 384), so a result left in points cannot pass for
    // one in pixels.
    PointerMapping mapping;
    mapping.windowSize = {683, 384};
    mapping.drawableSize = {1366, 768};
    return mapping;
}

// Takes x and y in window points from the top left, as SDL reports them. The default which of 0
// stands for an ordinary mouse, not one imitated from touches.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.which = which;
    return event;
}

// Here x and y are fractions of the window from 0 to 1, unlike the points of mouse events.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, SDL_Scancode scancode, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat;
    return event;
}

TEST(SdlTranslationTest, PointerInDrawablePixelsFromTheBottomLeft) {
    struct Case {
        int x, y;
        glm::vec2 expected;
    };
    // For {10, 20}, x is 10 * 2 = 20 and y is 768 - 20 * 2 = 728. The flip subtracts from the full
    // height, so y 0 gives 768 and y 384 gives 0.
    const Case cases[] = {
        {0, 0, {0, 768}}, {10, 20, {20, 728}}, {683, 384, {1366, 0}}, {341, 192, {682, 384}}};
    FingerIds fingers;
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = c.x;
        event.motion.y = c.y;
        auto events = TranslateSdlEvent(event, HighDensity(), fingers);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, InputEventType::PointerMove);
        EXPECT_EQ(events[0].position, c.expected) << c.x << "," << c.y;
    }
}

TEST(SdlTranslationTest, MouseButtonsMapToPointerButtons) {
    FingerIds fingers;
    struct Case {
        Uint8 sdl;
        PointerButton button;
    };
    for (Case c : {Case{SDL_BUTTON_LEFT, PointerButton::Primary},
                   Case{SDL_BUTTON_RIGHT, PointerButton::Secondary},
                   Case{SDL_BUTTON_MIDDLE, PointerButton::Middle}}) {
        auto down = TranslateSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, c.sdl, 1, 2), HighDensity(),
                                      fingers);
        ASSERT_EQ(down.size(), 1u);
        EXPECT_EQ(down[0].type, InputEventType::ButtonDown);
        EXPECT_EQ(down[0].button, c.button);
        // From (1, 2): 1 * 2 = 2 across and 768 - 2 * 2 = 764 up.
        EXPECT_EQ(down[0].position, glm::vec2(2, 764));
        auto up =
            TranslateSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, c.sdl, 1, 2), HighDensity(), fingers);
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(up[0].type, InputEventType::ButtonUp);
    }
    // A side button gives no event at all instead of falling back to one of the three above.
    EXPECT_TRUE(TranslateSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 2),
                                  HighDensity(), fingers)
                    .empty());
}

TEST(SdlTranslationTest, MouseEventsMadeFromTouchesAreDropped) {
    FingerIds fingers;
    // SDL can send an imitated mouse event along with the finger event and marks it with
    // SDL_TOUCH_MOUSEID. Letting both through would report one tap twice.
    SDL_Event press = MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID);
    EXPECT_TRUE(TranslateSdlEvent(press, HighDensity(), fingers).empty());
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // Motion events hold their own which field, so the mark has to be checked separately from that
    // of buttons.
    motion.motion.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(TranslateSdlEvent(motion, HighDensity(), fingers).empty());
}

TEST(SdlTranslationTest, FingersGetSmallIdsAndPixelPositions) {
    FingerIds fingers;
    // Large values show that the SDL id is not passed on: the reported ids count from 0.
    const SDL_FingerID big1 = 0x7fff0001, big2 = 0x7fff0002, big3 = 0x7fff0003;
    auto a = TranslateSdlEvent(Finger(SDL_FINGERDOWN, big1, 0.5f, 0.25f), HighDensity(), fingers);
    auto b = TranslateSdlEvent(Finger(SDL_FINGERDOWN, big2, 0.0f, 1.0f), HighDensity(), fingers);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].touchId, 0);
    // 0.5 * 1366 = 683 across, and 768 - 0.25 * 768 = 576 up.
    EXPECT_EQ(a[0].position, glm::vec2(683, 576));
    EXPECT_EQ(b[0].touchId, 1);
    EXPECT_EQ(b[0].position, glm::vec2(0, 0));
    auto up = TranslateSdlEvent(Finger(SDL_FINGERUP, big1, 0.5f, 0.5f), HighDensity(), fingers);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].type, InputEventType::TouchEnd);
    // The lifted finger is still reported under its own id; the number becomes free after that.
    EXPECT_EQ(up[0].touchId, 0);
    // The freed id is reused by the next finger.
    auto c = TranslateSdlEvent(Finger(SDL_FINGERDOWN, big3, 0.1f, 0.1f), HighDensity(), fingers);
    EXPECT_EQ(c[0].touchId, 0);
    auto motion =
        TranslateSdlEvent(Finger(SDL_FINGERMOTION, big2, 0.5f, 0.5f), HighDensity(), fingers);
    ASSERT_EQ(motion.size(), 1u);
    EXPECT_EQ(motion[0].type, InputEventType::TouchMove);
    // The second finger keeps id 1 although id 0 was freed and handed out again in between.
    EXPECT_EQ(motion[0].touchId, 1);
    // A finger that never began is ignored.
    EXPECT_TRUE(TranslateSdlEvent(Finger(SDL_FINGERMOTION, 99, 0.5f, 0.5f), HighDensity(), fingers)
                    .empty());
}

TEST(SdlTranslationTest, KeysByLowerCaseNameWithoutRepeats) {
    FingerIds fingers;
    struct Case {
        SDL_Keycode key;
        SDL_Scancode scancode;
        const char* name;
    };
    // Names are lower case and may hold a space, as in "left shift".
    for (Case c : {Case{SDLK_LEFT, SDL_SCANCODE_LEFT, "left"}, Case{SDLK_a, SDL_SCANCODE_A, "a"},
                   Case{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, "escape"},
                   Case{SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, "left shift"},
                   Case{SDLK_SPACE, SDL_SCANCODE_SPACE, "space"}}) {
        auto down = TranslateSdlEvent(Key(SDL_KEYDOWN, c.key, c.scancode), HighDensity(), fingers);
        ASSERT_EQ(down.size(), 1u);
        EXPECT_EQ(down[0].type, InputEventType::KeyDown);
        EXPECT_EQ(down[0].name, c.name);
        auto up = TranslateSdlEvent(Key(SDL_KEYUP, c.key, c.scancode), HighDensity(), fingers);
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(up[0].name, c.name);
    }
    // The same key passed above with repeat 0, so the repeat flag alone causes the drop.
    EXPECT_TRUE(
        TranslateSdlEvent(Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, 1), HighDensity(), fingers)
            .empty());
}

TEST(SdlTranslationTest, WheelNotchesWithFlippedDirection) {
    FingerIds fingers;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The whole-number y field stays 0, so the amount of 2 can come from preciseY only.
    wheel.wheel.preciseY = 2.0f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    auto normal = TranslateSdlEvent(wheel, HighDensity(), fingers);
    ASSERT_EQ(normal.size(), 1u);
    EXPECT_EQ(normal[0].amount, 2.0f);
    // Nothing but the direction changes, and the sign turns with it.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    auto flipped = TranslateSdlEvent(wheel, HighDensity(), fingers);
    ASSERT_EQ(flipped.size(), 1u);
    EXPECT_EQ(flipped[0].amount, -2.0f);
    wheel.wheel.preciseY = 0.0f;  // a sideways scroll only
    EXPECT_TRUE(TranslateSdlEvent(wheel, HighDensity(), fingers).empty());
}

TEST(SdlTranslationTest, TextInputBecomesTypedText) {
    FingerIds fingers;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL_strlcpy keeps the copy within the event's fixed array and ends it with a null. The text
    // is one two-byte UTF-8 sequence, which must arrive whole.
    SDL_strlcpy(text.text.text, "\xc3\xbc", sizeof(text.text.text));
    auto events = TranslateSdlEvent(text, HighDensity(), fingers);
    Input input;
    // Applying the events checks the text that is collected, however many events carry it.
    for (const auto& e : events) input.Apply(e);
    EXPECT_EQ(input.TypedText(), "\xc3\xbc");
}

}  // namespace
}  // namespace engine

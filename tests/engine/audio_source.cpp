/*
 * Checks the component that gives a scene object a sound of its own, from activation through to
 * the player's channel. Each source holds the handle of the one sound it started; playing again
 * replaces that sound, and switching off the object or the component ends it. Copies and objects
 * made from templates take over the settings but not the running sound. The fixture adds a world
 * to the silent player set up by its base class.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "audio_test_support.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component_registry.h"
#include "engine/core/template_store.h"
#include "engine/core/world.h"

namespace engine {
namespace {

class AudioSourceTest : public audiotest::SoundPlayerTest {
  protected:
    // The world's objects go first, while the test's player is still installed.
    void TearDown() override {
        world_.reset();
        SoundPlayerTest::TearDown();
    }

    // The object is switched off before the component is added, so clip, loop and the activation
    // flag are in place before anything can start. Tests activate it themselves when they are
    // ready.
    AudioSource* MakeSource(const std::string& clip, bool playOnActivate = false) {
        SceneObject* object = world_->CreateObject("Speaker");
        object->SetActive(false);
        auto* source = object->AddComponent<AudioSource>();
        source->SetClip(clip);
        source->SetLoop(true);
        source->SetPlayOnActivate(playOnActivate);
        return source;
    }

    std::unique_ptr<World> world_ = std::make_unique<World>();
};

TEST_F(AudioSourceTest, PlaysOnActivationAndStopsWhenSwitchedOff) {
    AudioSource* source = MakeSource("Gate", true);
    EXPECT_FALSE(source->IsPlaying());
    source->Owner()->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(Null().LastPlayed(kSfxCategory), "Gate");

    source->Owner()->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    source->Owner()->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    // Disabling the component stops the sound even though its object stays active, and Play then
    // has no effect.
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "a switched-off source stays quiet";
}

TEST_F(AudioSourceTest, WithoutPlayOnActivateItWaitsForPlay) {
    AudioSource* source = MakeSource("Gate");
    source->Owner()->SetActive(true);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Null().PlayCount(), 0);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsOnTheSourceAndVolumeFollowsAtOnce) {
    AudioSource* source = MakeSource("Gate");
    source->Owner()->SetActive(true);
    source->SetVolume(0.5f);
    source->Play();
    // The handle is kept because the source's own one changes with the next Play; through it the
    // test can see that the first sound ended.
    SoundHandle first = source->Handle();
    EXPECT_FLOAT_EQ(VolumeOn(first), 0.5f);
    source->SetVolume(0.2f);
    EXPECT_FLOAT_EQ(VolumeOn(first), 0.2f);

    source->SetClip("Laser");
    source->Play();
    EXPECT_FALSE(Player().IsPlaying(first)) << "one sound per source";
    EXPECT_EQ(Player().ChannelClip(source->Handle().channel), "Laser");
    // The volume belongs to the source and outlasts the change of clip.
    EXPECT_FLOAT_EQ(VolumeOn(source->Handle()), 0.2f);
}

TEST_F(AudioSourceTest, ACopyDoesNotShareTheOriginalsSound) {
    AudioSource* source = MakeSource("Gate");
    source->Owner()->SetActive(true);
    source->Play();
    // The original is copied while it sounds. Had the handle been copied too, the copy would
    // report that it is playing and its Stop would end the original's sound.
    SceneObject* copy = world_->Instantiate(*source->Owner());
    auto* copied = copy->GetComponent<AudioSource>();
    EXPECT_FALSE(copied->IsPlaying());
    copied->Stop();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(copied->Clip(), "Gate");
}

TEST_F(AudioSourceTest, FieldsLoadFromTemplates) {
    ComponentRegistry registry;
    // The type name in the template is resolved through this registry, so registration has to come
    // before loading.
    RegisterAudioComponents(registry);
    TemplateStore store;
    nlohmann::json doc = nlohmann::json::parse(R"({"templates": [{"name": "Siren",
        "components": [{"type": "AudioSource", "fields": {"clip": "Warning", "category": "Voice",
        "volume": 0.5, "loop": true, "playOnActivate": true}}]}]})");
    store.LoadDocuments({{"templates/siren.json", &doc}}, registry);
    SceneObject* siren = world_->Instantiate(*store.Find("Siren"));
    auto* source = siren->GetComponent<AudioSource>();
    // No call to Play is made: playOnActivate starts the sound as the instantiated object becomes
    // active.
    ASSERT_TRUE(source->IsPlaying());
    const auto& channel = Null().ChannelState(source->Handle().channel);
    EXPECT_EQ(channel.clipName, "Warning");
    EXPECT_EQ(channel.category, "Voice");
    // Master and the Voice category are at 1, so the field's 0.5 arrives unchanged.
    EXPECT_FLOAT_EQ(channel.volume, 0.5f);
    EXPECT_TRUE(channel.loop);
}

}  // namespace
}  // namespace engine

/*
 * Checks the battle's sound manager: how it spreads clips over a fixed pool of sources, where they
 * are heard, and how stored volumes reach them. Sounds are asked for through static calls that go
 * to the current AudioManager::instance, so most tests create a manager first and then look at its
 * sources or at the sound log. Effects and UI sounds use separate pools, and battle-wide events
 * such as a new wave go through the UI pool.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/core/audio_manager.h"
#include "battle_test_util.h"
#include "engine/services/save_store.h"

namespace {

using battle_testing::BattleTest;

class AudioManagerTest : public BattleTest {
  protected:
    AudioManager* MakeManager() {
        return AddConfigured<AudioManager>("AudioManager", [](AudioManager& a) {
            a.newWave = "wave_horn";
            a.lostLife = "";  // a slot left empty
        });
    }
};

TEST_F(AudioManagerTest, CreationMakesTheNamedSourcesUnderTheManager) {
    // Names count from 1 while the lists count from 0, so index 14 is AudioSource15 and index 7 of
    // the UI list is AudioSource_UI_8.
    AudioManager* manager = MakeManager();
    ASSERT_EQ(manager->audioSourceList.size(), 15u);
    ASSERT_EQ(manager->audioSourceList_UI.size(), 8u);
    EXPECT_EQ(manager->audioSourceList[0]->Owner()->Name(), "AudioSource1");
    EXPECT_EQ(manager->audioSourceList[14]->Owner()->Name(), "AudioSource15");
    EXPECT_EQ(manager->audioSourceList_UI[7]->Owner()->Name(), "AudioSource_UI_8");
    EXPECT_EQ(manager->audioSourceList_UI[0]->Owner()->Parent(), manager->Owner());
    EXPECT_FALSE(manager->audioSourceList[0]->IsPlaying());
}

TEST_F(AudioManagerTest, TheSixteenthEffectAtOnceRestartsTheFirstSource) {
    AudioManager* manager = MakeManager();
    // Fills the whole pool without stepping a frame: hit1 goes to index 0 and hit15 to index 14.
    for (int i = 1; i <= 15; ++i) {
        AudioManager::PlaySound("hit" + std::to_string(i), glm::vec3(static_cast<float>(i), 0, 0));
    }
    EXPECT_EQ(manager->audioSourceList[14]->Clip(), "hit15");
    EXPECT_EQ(manager->audioSourceList[14]->Owner()->Position(), glm::vec3(15, 0, 0));
    // The pool wraps round: the new clip replaces hit1 at index 0 and moves that source to the new
    // position, while index 1 keeps hit2.
    AudioManager::PlaySound("hit16", glm::vec3(0, 0, 16));
    EXPECT_EQ(manager->audioSourceList[0]->Clip(), "hit16");
    EXPECT_TRUE(manager->audioSourceList[0]->IsPlaying());
    EXPECT_EQ(manager->audioSourceList[0]->Owner()->Position(), glm::vec3(0, 0, 16));
    EXPECT_EQ(manager->audioSourceList[1]->Clip(), "hit2");
}

TEST_F(AudioManagerTest, BattleWideSoundsPlayAtTheCamera) {
    engine::SceneObject* camera = World().CreateObject("Main Camera");
    camera->SetPosition({3, 12, -8});
    AudioManager* manager = MakeManager();
    AudioManager::OnNewWave();
    EXPECT_EQ(manager->audioSourceList_UI[0]->Clip(), "wave_horn");
    EXPECT_EQ(manager->audioSourceList_UI[0]->Owner()->Position(), glm::vec3(3, 12, -8));
    // The same clip again takes the next source, so the second horn does not cut off the first.
    AudioManager::OnNewWave();
    EXPECT_EQ(manager->audioSourceList_UI[1]->Clip(), "wave_horn");
}

TEST_F(AudioManagerTest, AnEmptySlotOrAnEmptyClipPlaysNothing) {
    MakeManager();
    AudioManager::OnLostLife();
    // MakeManager names no clip for a sold tower, so this event has nothing to play either.
    AudioManager::OnTowerSold();
    AudioManager::PlaySound("", glm::vec3(0.0f));
    AudioManager::PlayUISound("");
    EXPECT_EQ(SoundLog().PlayCount(), 0);
}

TEST_F(AudioManagerTest, WithoutAManagerEveryCallDoesNothing) {
    AudioManager::OnNewWave();
    AudioManager::PlaySound("hit", glm::vec3(0.0f));
    AudioManager::PlayUISound("click");
    EXPECT_EQ(SoundLog().PlayCount(), 0);
}

TEST_F(AudioManagerTest, VolumesAreOneUntilStoredAndTheStoredOnesAreUsed) {
    EXPECT_FLOAT_EQ(AudioManager::GetVolumeSFX(), 1.0f);
    EXPECT_FLOAT_EQ(AudioManager::GetVolumeUI(), 1.0f);
    // Stored before the manager is made, because it takes up the volumes on creation. The SFX
    // value becomes the player's master volume and the effect sources stay at 1; the UI value goes
    // to the UI sources themselves.
    engine::SaveStore::SetFloat("Vornex_Volume_SFX", 0.5f);
    engine::SaveStore::SetFloat("Vornex_Volume_UI", 0.25f);
    AudioManager* manager = MakeManager();
    EXPECT_FLOAT_EQ(engine::SoundPlayer::Current().MasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(manager->audioSourceList_UI[3]->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(manager->audioSourceList[3]->Volume(), 1.0f);

    // Setting the volume acts on the live sources and is stored as well.
    AudioManager::SetVolumeUI(0.75f);
    EXPECT_FLOAT_EQ(manager->audioSourceList_UI[0]->Volume(), 0.75f);
    EXPECT_FLOAT_EQ(engine::SaveStore::GetFloat("Vornex_Volume_UI"), 0.75f);
}

TEST_F(AudioManagerTest, TheSecondBattleOfARunHasSound) {
    World().RegisterScene("GameMain", [](engine::World& w) {
        engine::SceneObject* object = w.CreateObject("AudioManager");
        // The object stays inactive until newWave is set, so the manager has its clip by the time
        // it is activated.
        object->SetActive(false);
        object->AddComponent<AudioManager>()->newWave = "wave_horn";
        object->SetActive(true);
    });
    World().LoadScene("GameMain");
    StepFrames(1);
    ASSERT_TRUE(AudioManager::instance);
    // The id is kept rather than a pointer, since the first manager goes away with its scene.
    const uint64_t first = AudioManager::instance->InstanceId();

    World().ReloadScene();
    StepFrames(1);
    ASSERT_TRUE(AudioManager::instance);
    // instance is static and outlives the scene, so the reloaded manager must take it over;
    // otherwise the calls would find no live manager and the second battle would be silent.
    EXPECT_NE(AudioManager::instance->InstanceId(), first);
    AudioManager::OnNewWave();
    EXPECT_EQ(SoundLog().LastPlayed("SFX"), "wave_horn");
    EXPECT_EQ(AudioManager::instance->audioSourceList_UI[0]->Clip(), "wave_horn");
}

TEST_F(AudioManagerTest, ALaterManagerInTheSameSceneDoesNothing) {
    AudioManager* first = MakeManager();
    AudioManager* second = MakeManager();
    EXPECT_EQ(AudioManager::instance.Get(), first);
    // The first manager keeps instance, and the later one does not even create its sources.
    EXPECT_TRUE(second->audioSourceList.empty());
}

}  // namespace

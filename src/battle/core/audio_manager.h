#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

// The battle's own sounds: 15 effect sources moved to the spot of an event and 8 interface
// sources at the camera for battle-wide events, each of which has one clip slot set with the
// scene (an empty slot plays nothing). Fire and forget. Every static call does nothing without
// a sound manager; a manager from an unloaded scene counts as none, so the next battle's own
// manager takes over.
class AudioManager : public engine::Component {
    ENGINE_COMPONENT(AudioManager)
  public:
    static constexpr int kEffectSourceCount = 15;
    static constexpr int kInterfaceSourceCount = 8;
    static constexpr const char* vol_SaveString_SFX = "Vornex_Volume_SFX";
    static constexpr const char* vol_SaveString_UI = "Vornex_Volume_UI";

    static engine::Ref<AudioManager> instance;

    std::vector<engine::Ref<engine::AudioSource>> audioSourceList;
    std::vector<engine::Ref<engine::AudioSource>> audioSourceList_UI;
    engine::Ref<engine::SceneObject> cameraT;

    // Clip slots, by clip name.
    std::string playerWon;
    std::string playerLost;
    std::string lostLife;
    std::string newWave;
    std::string waveCleared;
    std::string buildStart;
    std::string buildComplete;
    std::string upgradeStart;
    std::string upgradeComplete;
    std::string towerSold;
    std::string perkPurchased;
    std::string invalidAction;

    static void PlaySound(const std::string& clip, const glm::vec3& pos);
    void _PlaySound(const std::string& clip, const glm::vec3& pos);
    static void PlayUISound(const std::string& clip);
    void _PlayUISound(const std::string& clip);
    // The first source that is not playing; 0 when all are.
    int GetUnusedAudioSourceIdx() const;
    int GetUnusedUIAudioSourceIdx() const;

    static void OnPlayerWon() { PlaySlot(&AudioManager::playerWon); }
    static void OnPlayerLost() { PlaySlot(&AudioManager::playerLost); }
    static void OnLostLife() { PlaySlot(&AudioManager::lostLife); }
    static void OnNewWave() { PlaySlot(&AudioManager::newWave); }
    static void OnWaveCleared() { PlaySlot(&AudioManager::waveCleared); }
    static void OnBuildStart() { PlaySlot(&AudioManager::buildStart); }
    static void OnBuildComplete() { PlaySlot(&AudioManager::buildComplete); }
    static void OnUpgradeStart() { PlaySlot(&AudioManager::upgradeStart); }
    static void OnUpgradeComplete() { PlaySlot(&AudioManager::upgradeComplete); }
    static void OnTowerSold() { PlaySlot(&AudioManager::towerSold); }
    static void OnPerkPurchased() { PlaySlot(&AudioManager::perkPurchased); }
    static void OnInvalidAction() { PlaySlot(&AudioManager::invalidAction); }

    // The stored volumes, 1 when none is stored.
    static float GetVolumeSFX();
    static float GetVolumeUI();
    // The listener volume, which scales every sound of the program.
    static void SetVolumeSFX(float value);
    static void SetVolumeUI(float value);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;

  private:
    static AudioManager* Live();
    static void PlaySlot(std::string AudioManager::*slot);
    std::vector<engine::Ref<engine::AudioSource>> MakeSources(const std::string& prefix, int count,
                                                              float volume);
    static int FirstIdle(const std::vector<engine::Ref<engine::AudioSource>>& sources);
};

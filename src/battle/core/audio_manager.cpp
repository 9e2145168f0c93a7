/*
 * Plays battle sounds through two fixed pools of audio sources that the first live manager builds
 * when it is created. A static call finds that manager, takes the first idle source of the
 * matching pool, or source 0 when none is idle, moves it, gives it the clip and starts it. Event
 * sounds read their clip from a slot and go through the interface pool. Effect loudness is set on
 * the master volume and interface loudness on each interface source; both are kept in the save
 * store, so they can be read and changed without a manager.
 */
#include "battle/core/audio_manager.h"

#include "engine/audio/sound_player.h"
#include "engine/core/world.h"
#include "engine/services/save_store.h"

engine::Ref<AudioManager> AudioManager::instance;

namespace {
// The object interface sounds play at; the battle scene names its camera so.
constexpr const char* kMainCameraName = "Main Camera";
}  // namespace

// ---- life cycle ------------------------------------------------------------------------------

void AudioManager::OnCreated() {
    // A second manager created while one is live stops here: its pools stay empty, and static
    // calls keep going to the first.
    if (Live() != nullptr) return;
    instance = this;
    // The effect sources below stay at volume 1 because the stored effect volume already acts
    // through the master volume.
    engine::SoundPlayer::Current().SetMasterVolume(GetVolumeSFX());
    audioSourceList = MakeSources("AudioSource", kEffectSourceCount, 1.0f);
    audioSourceList_UI = MakeSources("AudioSource_UI_", kInterfaceSourceCount, GetVolumeUI());
    engine::SceneObject* camera = GetWorld()->FindObject(kMainCameraName);
    // Without a camera object the manager's own object gives the position for interface sounds.
    cameraT = camera != nullptr ? camera : Owner();
}

std::vector<engine::Ref<engine::AudioSource>> AudioManager::MakeSources(const std::string& prefix,
                                                                        int count, float volume) {
    std::vector<engine::Ref<engine::AudioSource>> sources;
    // Counting from 1 gives the names AudioSource1 to AudioSource15 for the effect pool.
    for (int i = 1; i <= count; ++i) {
        engine::SceneObject* object = GetWorld()->CreateObject(prefix + std::to_string(i), Owner());
        auto* source = object->AddComponent<engine::AudioSource>();
        source->SetVolume(volume);
        sources.emplace_back(source);
    }
    return sources;
}

void AudioManager::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    engine::Component::Visit(v);
    Field(v, "playerWon", playerWon);
    Field(v, "playerLost", playerLost);
    Field(v, "lostLife", lostLife);
    Field(v, "newWave", newWave);
    Field(v, "waveCleared", waveCleared);
    Field(v, "buildStart", buildStart);
    Field(v, "buildComplete", buildComplete);
    Field(v, "upgradeStart", upgradeStart);
    Field(v, "upgradeComplete", upgradeComplete);
    Field(v, "towerSold", towerSold);
    Field(v, "perkPurchased", perkPurchased);
    Field(v, "invalidAction", invalidAction);
}

// A manager torn down with an earlier battle scene reads empty here, so the second battle of a
// run registers its own manager and has sound.
AudioManager* AudioManager::Live() {
    // Both tests are needed: the reference may be empty, or may still lead to a manager already
    // marked destroyed.
    AudioManager* manager = instance.Get();
    return manager != nullptr && !manager->IsDestroyed() ? manager : nullptr;
}

// ---- playing ---------------------------------------------------------------------------------

int AudioManager::FirstIdle(const std::vector<engine::Ref<engine::AudioSource>>& sources) {
    for (size_t i = 0; i < sources.size(); ++i) {
        if (sources[i] && !sources[i]->IsPlaying()) return static_cast<int>(i);
    }
    // Also the result for an empty list, so callers check for that before indexing. With all 15
    // effect sources busy, the next effect takes over source 0 and replaces its clip.
    return 0;
}

int AudioManager::GetUnusedAudioSourceIdx() const {
    return FirstIdle(audioSourceList);
}

int AudioManager::GetUnusedUIAudioSourceIdx() const {
    return FirstIdle(audioSourceList_UI);
}

void AudioManager::PlaySound(const std::string& clip, const glm::vec3& pos) {
    if (AudioManager* manager = Live()) manager->_PlaySound(clip, pos);
}

void AudioManager::_PlaySound(const std::string& clip, const glm::vec3& pos) {
    if (clip.empty() || audioSourceList.empty()) return;
    engine::AudioSource* source = audioSourceList[GetUnusedAudioSourceIdx()].Get();
    if (source == nullptr) return;
    source->Owner()->SetPosition(pos);
    source->SetClip(clip);
    source->Play();
}

void AudioManager::PlayUISound(const std::string& clip) {
    if (AudioManager* manager = Live()) manager->_PlayUISound(clip);
}

void AudioManager::_PlayUISound(const std::string& clip) {
    if (clip.empty() || audioSourceList_UI.empty()) return;
    engine::AudioSource* source = audioSourceList_UI[GetUnusedUIAudioSourceIdx()].Get();
    if (source == nullptr) return;
    // The position is read at each play, so the sound starts where the camera is now.
    if (cameraT) source->Owner()->SetPosition(cameraT->Position());
    source->SetClip(clip);
    source->Play();
}

// The slot is a pointer to member, so one function serves every event and reads the clip from
// whichever manager is live at the call.
void AudioManager::PlaySlot(std::string AudioManager::*slot) {
    AudioManager* manager = Live();
    if (manager == nullptr || (manager->*slot).empty()) return;
    PlayUISound(manager->*slot);
}

// ---- volumes ---------------------------------------------------------------------------------

float AudioManager::GetVolumeSFX() {
    return engine::SaveStore::GetFloat(vol_SaveString_SFX, 1.0f);
}

float AudioManager::GetVolumeUI() {
    return engine::SaveStore::GetFloat(vol_SaveString_UI, 1.0f);
}

void AudioManager::SetVolumeSFX(float value) {
    engine::SoundPlayer::Current().SetMasterVolume(value);
    engine::SaveStore::SetFloat(vol_SaveString_SFX, value);
}

void AudioManager::SetVolumeUI(float value) {
    // Without a manager only the stored value changes; the next manager reads it when it builds
    // its interface sources.
    if (AudioManager* manager = Live()) {
        for (const auto& source : manager->audioSourceList_UI) {
            if (source) source->SetVolume(value);
        }
    }
    engine::SaveStore::SetFloat(vol_SaveString_UI, value);
}

/*
 * Reads and writes both volumes as one JSON record. Load starts from a default object and
 * overwrites what the record supplies, so it returns usable values even when nothing is stored.
 */
#include "data/my_audio_volume.h"

#include <nlohmann/json.hpp>

#include "data/key_save.h"
#include "engine/services/save_store.h"

namespace {

void ReadVolume(const nlohmann::json& record, const char* key, float& out) {
    const auto found = record.find(key);
    // A stored integer such as 1 counts as a number too and becomes 1.0f.
    if (found != record.end() && found->is_number()) out = found->get<float>();
}

}  // namespace

bool MyAudioVolume::IsStored() {
    return engine::SaveStore::HasKey(KeySave::MyAudioVolume);
}

MyAudioVolume MyAudioVolume::Load() {
    MyAudioVolume volume;
    nlohmann::json record;
    if (engine::SaveStore::GetRecord(KeySave::MyAudioVolume, record) && record.is_object()) {
        ReadVolume(record, "MusicVolume", volume.MusicVolume);
        ReadVolume(record, "SfxVolume", volume.SfxVolume);
    }
    return volume;
}

void MyAudioVolume::Save() const {
    engine::SaveStore::SetRecord(
        KeySave::MyAudioVolume,
        nlohmann::json{{"MusicVolume", MusicVolume}, {"SfxVolume", SfxVolume}});
}

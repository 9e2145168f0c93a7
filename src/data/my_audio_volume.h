#pragma once

// The saved sound settings (0 silent, 1 full). The save store keeps them as a record under
// "MyAudioVolume"; the settings panel and the battle's pause panel read and write the same one.
struct MyAudioVolume {
    float MusicVolume = 1.0f;
    float SfxVolume = 1.0f;

    static bool IsStored();
    // The stored record; a field that is missing or not a number keeps its default.
    static MyAudioVolume Load();
    void Save() const;

    bool operator==(const MyAudioVolume&) const = default;
};

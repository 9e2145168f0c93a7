#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/audio/audio_types.h"

namespace engine {

// A clip name is a relative path inside the audio folder, without extension ("MenuUi_touch",
// "shoot fx", "music/menu"); empty names, absolute paths, backslashes and "." or ".." parts are
// refused so a name can never reach outside the folder.
bool IsSafeClipName(std::string_view name);

// <audioFolder>/<name>.wav, else <audioFolder>/<name>.ogg; empty when neither exists or the
// name is refused.
std::filesystem::path FindClipFile(const std::filesystem::path& audioFolder, std::string_view name);

// Length in seconds of a WAV or Ogg (Vorbis or Opus) file read from its headers, without an
// audio device; negative when the file cannot be read as either.
float ProbeClipLength(const std::filesystem::path& file);

// A complete RIFF/WAVE file (16-bit mono PCM) holding `sound`.
std::string EncodeWav(const PcmSound& sound);

}  // namespace engine

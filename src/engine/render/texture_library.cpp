/*
 * Resolves texture names to images kept in memory. Find looks in the stored entries first, then
 * tries a generator, then a PNG file, and remembers names that failed. Every stored or replaced
 * image takes the next number of one shared counter, by which a user of the image can notice a
 * change.
 */
#include "engine/render/texture_library.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/content_dir.h"
#include "engine/render/generated_textures.h"
#include "engine/services/log.h"

namespace engine {

TextureLibrary::TextureLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path TextureLibrary::DefaultFolder() {
    return std::filesystem::path(NG_CONTENT_DIR) / "textures";
}

const Image* TextureLibrary::Find(const std::string& name) {
    // Map entries stay in place as others are added, so a returned pointer survives later loads;
    // Register on the same name changes the image behind it.
    if (auto found = entries_.find(name); found != entries_.end()) return &found->second.image;
    if (name.empty() || missing_.count(name) > 0) return nullptr;
    Image image;
    if (const TextureGenerator* generator = FindTextureGenerator(name)) {
        image = (*generator)();
    } else if (!Load(name, image)) {
        missing_.insert(name);
        Log::Warning("Texture not found: " + name);
        return nullptr;
    }
    Entry& entry = entries_[name];
    entry.image = std::move(image);
    // Incremented before use, so the first revision is 1 and 0 stays free for names not loaded.
    entry.revision = ++nextRevision_;
    return &entry.image;
}

void TextureLibrary::Register(const std::string& name, Image image) {
    Entry& entry = entries_[name];
    entry.image = std::move(image);
    entry.revision = ++nextRevision_;
    missing_.erase(name);
}

uint64_t TextureLibrary::Revision(const std::string& name) const {
    auto found = entries_.find(name);
    return found == entries_.end() ? 0 : found->second.revision;
}

bool TextureLibrary::Load(const std::string& name, Image& out) const {
    std::filesystem::path file = folder_ / (name + ".png");
    std::error_code error;
    // The error_code form reports a file system failure as false instead of throwing.
    if (!std::filesystem::is_regular_file(file, error)) return false;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr) {
        Log::Warning("Texture " + file.string() + " could not be read: " + IMG_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) return false;
    out = Image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows may be padded, so pitch can exceed width times 4; copying row by row leaves the
        // padding out.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * rgba->w * 4, row,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/render/image.h"

namespace engine {

// Texture images by name for one renderer: images registered by code first, then the
// generated ones ("white", "circle", "glow", ...), then `<folder>/<name>.png`. Images are made
// on first use and kept. An unknown name is reported once and then drawn untextured.
class TextureLibrary {
  public:
    explicit TextureLibrary(std::filesystem::path folder = DefaultFolder());

    static std::filesystem::path DefaultFolder();

    // Null when no image has that name.
    const Image* Find(const std::string& name);
    // Adds or replaces an image; back ends upload it again on its next use.
    void Register(const std::string& name, Image image);
    // Changes each time the image of `name` is replaced; 0 for a name not loaded yet.
    uint64_t Revision(const std::string& name) const;

  private:
    struct Entry {
        Image image;
        uint64_t revision = 0;
    };
    bool Load(const std::string& name, Image& out) const;

    std::filesystem::path folder_;
    std::map<std::string, Entry> entries_;
    std::set<std::string> missing_;
    uint64_t nextRevision_ = 0;
};

}  // namespace engine

/*
 * Gathers the names of sounds and pictures the shipped game refers to and checks that each leads
 * to usable media. Sound names come from a constant list, the loaded templates, the ability table
 * and the scene files; picture names come from the design files alone, by way of Values. Both
 * tests collect into a map from name to source, so a name is checked once and a failure can tell
 * where it was used. Counts are checked before the media, so that a collection that came back
 * nearly empty cannot pass.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "battle/core/ability_db.h"
#include "battle/core/shoot_object.h"
#include "battle/core/unit_creep.h"
#include "battle/field/unit_tower.h"
#include "battle_test_util.h"
#include "data/key_audio.h"
#include "engine/audio/audio_files.h"
#include "engine/core/template_store.h"
#include "engine/render/generated_textures.h"
#include "engine/render/texture_library.h"
#include "engine/services/assets.h"

namespace {

namespace fs = std::filesystem;

// Every sound and picture the shipped game names must be there: a missing clip would play the
// stand-in tone, a missing picture would draw a blank square.
class ShippedMediaTest : public battle_testing::ShippedDataTest {
  protected:
    // The parser throws on a file that is missing or is not valid JSON, which fails the running
    // test.
    static nlohmann::json Read(const fs::path& file) {
        std::ifstream in(file);
        return nlohmann::json::parse(in);
    }

    // Every string value of `keys` anywhere in the design files of `folders`, with its file.
    static std::map<std::string, std::string> Values(const std::set<std::string>& keys,
                                                     const std::vector<std::string>& folders) {
        std::map<std::string, std::string> found;
        // Held in a std::function so that the lambda can call itself through the captured
        // reference.
        std::function<void(const nlohmann::json&, const std::string&)> walk =
            [&](const nlohmann::json& node, const std::string& file) {
                if (node.is_object()) {
                    for (auto& [key, value] : node.items()) {
                        if (keys.count(key) > 0 && value.is_string() &&
                            !value.get<std::string>().empty()) {
                            found.emplace(value.get<std::string>(), file);
                        }
                        // A key may also hold a list: "frames": ["a", "b"] yields both a and b.
                        if (keys.count(key) > 0 && value.is_array()) {
                            for (const auto& entry : value) {
                                if (entry.is_string())
                                    found.emplace(entry.get<std::string>(), file);
                            }
                        }
                        // Goes down into the value even when its key matched, so wanted keys
                        // nested further inside are found as well.
                        walk(value, file);
                    }
                } else if (node.is_array()) {
                    for (const auto& value : node) walk(value, file);
                }
            };
        const fs::path content = engine::Assets::ContentDir();
        for (const std::string& folder : folders) {
            for (const auto& entry : fs::directory_iterator(content / folder)) {
                if (entry.path().extension() != ".json") continue;
                walk(Read(entry.path()), folder + "/" + entry.path().filename().string());
            }
        }
        return found;
    }
};

TEST_F(ShippedMediaTest, EveryClipTheGamePlaysHasASoundFile) {
    std::map<std::string, std::string> clips;
    // A clip that is also named by a template keeps this label, because later emplace calls do not
    // replace an entry.
    for (const char* clip : KeyAudio::kAllClips) clips.emplace(clip, "KeyAudio");
    // What the templates and tables hand to the sound manager, read from the loaded objects.
    for (const engine::SceneObject* object : engine::TemplateStore::Global().All()) {
        for (const auto* shot : object->GetComponentsInChildren<ShootObject>(true)) {
            clips.emplace(shot->shootSound, object->Name());
            clips.emplace(shot->hitSound, object->Name());
        }
        if (const auto* creep = object->GetComponent<UnitCreep>()) {
            for (const std::string& clip :
                 {creep->soundSpawn, creep->soundDestroyed, creep->soundDestination}) {
                clips.emplace(clip, object->Name());
            }
        }
        if (const auto* tower = object->GetComponent<UnitTower>()) {
            for (const std::string& clip :
                 {tower->soundBuilding, tower->soundBuilt, tower->soundUpgrading,
                  tower->soundUpgraded, tower->soundSold, tower->soundDestroyed}) {
                clips.emplace(clip, object->Name());
            }
        }
    }
    for (const Ability& ability : Ability_DB::GetList()) {
        clips.emplace(ability.soundOnActivate, "DB/AbilityDB");
    }
    // The scenes' sound manager slots and their music.
    for (const auto& [clip, file] :
         Values({"playerWon", "playerLost", "lostLife", "newWave", "waveCleared", "buildStart",
                 "buildComplete", "upgradeStart", "upgradeComplete", "towerSold", "perkPurchased",
                 "invalidAction", "clip"},
                {"scenes"})) {
        clips.emplace(clip, file);
    }
    // Sounds left unset on objects or abilities arrive as an empty name. The map holds that name
    // at most once, so a single erase after all sources removes it.
    clips.erase("");
    ASSERT_GT(clips.size(), 90u);
    EXPECT_TRUE(clips.count("music/battle_loop")) << "the battle scene has its music";
    const fs::path audio = engine::Assets::ContentDir() / "audio";
    for (const auto& [clip, from] : clips) {
        // An empty path means no file was found for the clip; its length is probed only when there
        // is one.
        const fs::path file = engine::FindClipFile(audio, clip);
        EXPECT_FALSE(file.empty()) << clip << " (named by " << from << ") has no sound file";
        if (!file.empty()) {
            EXPECT_GT(engine::ProbeClipLength(file), 0.01f) << file;
        }
    }
    // Both loops are about a minute long, and the menu's is there for the menu scene.
    for (const char* loop : {"music/battle_loop", "music/menu_loop"}) {
        // Measured in seconds, with room on both sides of a minute: a loop cut short or replaced
        // by a brief effect falls below 50.
        const float seconds = engine::ProbeClipLength(engine::FindClipFile(audio, loop));
        EXPECT_GT(seconds, 50.0f) << loop;
        EXPECT_LT(seconds, 80.0f) << loop;
    }
}

TEST_F(ShippedMediaTest, EveryPictureTheDesignDataNamesExists) {
    const std::map<std::string, std::string> pictures =
        Values({"icon", "rscIcon", "AbilitySprite", "AbSprite", "ImageSprite", "LockSprite",
                "ResourceImageOne", "ResourceImageTwo", "sprite", "texture", "frames"},
               {"DB", "config", "templates", "scenes"});
    // A floor well above zero, so that renamed keys or folders show up here and do not leave the
    // loop below with little to check.
    ASSERT_GT(pictures.size(), 150u);
    engine::TextureLibrary textures(engine::Assets::ContentDir() / "textures");
    for (const auto& [name, from] : pictures) {
        // The name must resolve below the textures folder, and the image found must not be empty
        // either.
        const engine::Image* image = textures.Find(name);
        EXPECT_NE(image, nullptr) << name << " (named by " << from << ") is no picture";
        if (image != nullptr) {
            EXPECT_FALSE(image->Empty()) << name;
        }
    }
}

}  // namespace

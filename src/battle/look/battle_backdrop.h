#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/drawable.h"

namespace engine {
class FieldReader;
}

// One background of the campaign: the colours of the sky, its nebulae and stars, and of the
// road floating in it. Read from "looks/backgrounds" (content/looks/backgrounds.json), one
// entry per background id in id order.
struct BackdropPalette {
    std::string name;
    engine::Color skyTop{0.08f, 0.1f, 0.16f, 1.0f};
    engine::Color skyBottom{0.02f, 0.02f, 0.03f, 1.0f};
    engine::Color nebulaA{0.25f, 0.5f, 0.85f, 0.2f};
    engine::Color nebulaB{0.6f, 0.3f, 0.8f, 0.15f};
    engine::Color stars{0.85f, 0.9f, 1.0f, 1.0f};
    engine::Color deck{0.16f, 0.17f, 0.2f, 1.0f};   // the road's plates
    engine::Color seam{0.45f, 0.67f, 1.0f, 0.55f};  // their glowing seams
    engine::Color lane{0.45f, 1.0f, 1.0f, 1.0f};    // the path lanes where creeps enter
    engine::Color laneEnd{0.78f, 0.5f, 1.0f, 1.0f};  // and where they reach the base
};

struct BackdropPalettes {
    std::vector<BackdropPalette> list;
    static BackdropPalettes FromJson(const engine::FieldReader& root);
    static constexpr const char* kAsset = "looks/backgrounds";
};

// The deep space behind a battle: a gradient of the palette's sky, a starfield that twinkles
// and shifts a little with the camera, two soft nebula clouds. The battle scene has one; the
// level set-up chooses the chapter's background with SetBackground(gameBgId) (the campaign's
// GameBgID, 0-20; ids past the list wrap around), and the road's plates and lanes take their
// colours from the same palette (CurrentPalette).
//
// Drawn first of all the field (lowest sorting order) into screen space; nothing of it
// allocates once its star list is made. Twinkling runs on real time, so the sky lives on while
// the battle is paused.
class BattleBackdrop : public engine::Drawable {
    ENGINE_COMPONENT(BattleBackdrop)
  public:
    static engine::Ref<BattleBackdrop> instance;

    int backgroundId = 0;

    void Visit(engine::FieldVisitor& v) override;
    void Draw(engine::DrawContext& context) override;

    // Chooses the background of the battle; without a backdrop in the scene, nothing.
    static void SetBackground(int gameBgId);
    // The palette in use: the scene's backdrop's, else background 0's.
    static const BackdropPalette& CurrentPalette();
    static int PaletteCount();

  protected:
    void OnCreated() override;

  private:
    struct Star {
        glm::vec2 at;   // 0..1 across the sky
        float depth;    // 0 far .. 1 near: how much it moves with the camera
        float size;     // pixels
        float phase;
        float rate;
    };
    void MakeStars();
    const BackdropPalette& Palette() const;

    std::vector<Star> stars_;
    std::vector<engine::DrawVertex> vertices_;
};

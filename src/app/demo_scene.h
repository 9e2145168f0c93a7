#pragma once

namespace engine {
class World;
}

// A small test battlefield for looking at the renderer: tinted ground, a scrolling path line,
// towers and creeps as vector shapes, a trail, particles, a flip-book beacon and a camera rig.
void BuildDemoScene(engine::World& world);

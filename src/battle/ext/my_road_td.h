#pragma once

#include "engine/core/component.h"

// Marks a campaign road and carries its creep slow factor: above 0 it multiplies the start speed
// of every creep kind of the wave generator on this road.
class MyRoadTD : public engine::Component {
    ENGINE_COMPONENT(MyRoadTD)
  public:
    int exclude_Decor = -1;  // not read in battle
    float RoadSlow = 0.0f;

    void Visit(engine::FieldVisitor& v) override {
        engine::Component::Visit(v);
        engine::Field(v, "exclude_Decor", exclude_Decor);
        engine::Field(v, "RoadSlow", RoadSlow);
    }
};

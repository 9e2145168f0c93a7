#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/fields.h"

namespace engine {

class FieldReader;

// Resolves a reference text of a design file ("Turret/Muzzle", "@ShotBullet") to an object;
// null when nothing is there.
using ReferenceResolver = std::function<Object*(const std::string& text)>;

// Loads a field description from a JSON object keyed by field name. Missing keys keep the
// defaults; a key that names no field, or a value of the wrong shape, throws AssetError naming
// the file and the field, because a typo in design data must never pass silently.
void LoadFields(const FieldReader& object, const ReferenceResolver& resolver,
                const std::function<void(FieldVisitor&)>& visit);

// Writes a field description as JSON (references as their target's name), for debugging and
// for tests that compare whole components.
nlohmann::json DumpFields(const std::function<void(FieldVisitor&)>& visit);

template <class T>
void LoadRecord(const FieldReader& object, T& record, const ReferenceResolver& resolver = {}) {
    LoadFields(object, resolver, [&record](FieldVisitor& v) { record.Visit(v); });
}

}  // namespace engine

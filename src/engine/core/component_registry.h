#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

// Maps the type names used in design data to component factories. Each game layer registers
// its component types once at start-up.
class ComponentRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    void Register(const std::string& typeName) {
        factories_[typeName] = [] { return std::make_unique<T>(); };
    }
    void Register(const std::string& typeName, Factory factory) {
        factories_[typeName] = std::move(factory);
    }
    bool Has(const std::string& typeName) const { return factories_.count(typeName) > 0; }
    // Null for an unknown type name.
    std::unique_ptr<Component> Create(const std::string& typeName) const;
    std::vector<std::string> TypeNames() const;

    // The registry the executable fills; tests may build their own.
    static ComponentRegistry& Global();

  private:
    std::map<std::string, Factory> factories_;
};

}  // namespace engine

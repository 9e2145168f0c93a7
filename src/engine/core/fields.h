#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/ref.h"

namespace engine {

// One description of a component's or record's serialised fields, walked by every visitor:
// JSON loading, cloning with reference remapping and debug dumps. A new field is declared once,
// in the type's Visit function, with Field(v, "name", member).
class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;

    virtual void Value(const char* name, bool& value) = 0;
    virtual void Value(const char* name, int& value) = 0;
    virtual void Value(const char* name, float& value) = 0;
    virtual void Value(const char* name, double& value) = 0;
    virtual void Value(const char* name, std::string& value) = 0;
    virtual void Value(const char* name, glm::vec2& value) = 0;
    virtual void Value(const char* name, glm::vec3& value) = 0;
    virtual void Value(const char* name, glm::vec4& value) = 0;
    virtual void Value(const char* name, glm::quat& value) = 0;
    virtual void Reference(const char* name, RefBase& ref) = 0;

    // A nested record; the visitor walks its fields between the two calls unless Begin says no.
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;
    // A list: the visitor answers the size the list must have (a loader answers the size it
    // reads, everyone else the current size); elements are visited with a null name.
    virtual size_t BeginList(const char* name, size_t currentSize) = 0;
    virtual void EndList() = 0;
};

// A visitor that only cares about references (remapping, collecting): the other hooks do nothing.
class ReferenceVisitor : public FieldVisitor {
  public:
    void Value(const char*, bool&) override {}
    void Value(const char*, int&) override {}
    void Value(const char*, float&) override {}
    void Value(const char*, double&) override {}
    void Value(const char*, std::string&) override {}
    void Value(const char*, glm::vec2&) override {}
    void Value(const char*, glm::vec3&) override {}
    void Value(const char*, glm::vec4&) override {}
    void Value(const char*, glm::quat&) override {}
    bool BeginRecord(const char*) override { return true; }
    void EndRecord() override {}
    size_t BeginList(const char*, size_t currentSize) override { return currentSize; }
    void EndList() override {}
};

template <class T>
concept VisitableRecord = requires(T& t, FieldVisitor& v) {
    t.Visit(v);
};

template <class T>
concept DirectField = requires(FieldVisitor& v, T& t) {
    v.Value("", t);
};

template <class T>
void Field(FieldVisitor& v, const char* name, T& value);

template <class T>
void Field(FieldVisitor& v, const char* name, Ref<T>& ref) {
    v.Reference(name, ref);
}

template <class T>
void Field(FieldVisitor& v, const char* name, std::vector<T>& list) {
    size_t size = v.BeginList(name, list.size());
    if (size != list.size()) list.resize(size);
    for (auto& element : list) Field(v, nullptr, element);
    v.EndList();
}

// vector<bool> hands out proxies, so its elements go through a temporary.
inline void Field(FieldVisitor& v, const char* name, std::vector<bool>& list) {
    size_t size = v.BeginList(name, list.size());
    if (size != list.size()) list.resize(size);
    for (size_t i = 0; i < list.size(); ++i) {
        bool element = list[i];
        v.Value(nullptr, element);
        list[i] = element;
    }
    v.EndList();
}

template <class T>
void Field(FieldVisitor& v, const char* name, T& value) {
    if constexpr (std::is_enum_v<T>) {
        int raw = static_cast<int>(value);
        v.Value(name, raw);
        value = static_cast<T>(raw);
    } else if constexpr (DirectField<T>) {
        v.Value(name, value);
    } else if constexpr (VisitableRecord<T>) {
        if (v.BeginRecord(name)) {
            value.Visit(v);
            v.EndRecord();
        }
    } else {
        static_assert(sizeof(T) == 0, "type has no field description");
    }
}

}  // namespace engine

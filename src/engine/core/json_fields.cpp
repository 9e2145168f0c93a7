/*
 * Moves described fields in and out of JSON through two visitors. The loader walks an existing
 * JSON tree with a stack of open objects and lists, so each visited field finds its value by key
 * or by position. The dumper keeps a similar stack of unfinished JSON values and fits each into
 * its parent when it closes. LoadFields ends with Finish, since a key that no field asked for can
 * be recognised only after the whole visit.
 */
#include "engine/core/json_fields.h"

#include <optional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "engine/services/json_util.h"

namespace engine {

namespace {

// The top of the stack is the object or list being read now, so Begin and End calls must pair up.
// The resolver is held by reference and must outlive the loader.
class JsonFieldLoader final : public FieldVisitor {
  public:
    JsonFieldLoader(const FieldReader& root, const ReferenceResolver& resolver)
        : resolver_(resolver) {
        root.ExpectObject();
        stack_.push_back(Frame{root, false, 0, {}, false});
    }

    // Closes the root frame, which no EndRecord call pops. It runs once, after the visit: a second
    // call would find the stack empty.
    void Finish() {
        CheckUnknownKeys(stack_.back());
        stack_.pop_back();
    }

    void Value(const char* name, bool& value) override {
        if (auto field = Next(name)) value = field->AsBool();
    }
    void Value(const char* name, int& value) override {
        if (auto field = Next(name)) value = field->AsInt();
    }
    void Value(const char* name, float& value) override {
        if (auto field = Next(name)) value = field->AsFloat();
    }
    void Value(const char* name, double& value) override {
        if (auto field = Next(name)) value = field->AsDouble();
    }
    void Value(const char* name, std::string& value) override {
        if (auto field = Next(name)) value = field->AsString();
    }
    void Value(const char* name, glm::vec2& value) override { ReadVector(name, &value.x, 2); }
    void Value(const char* name, glm::vec3& value) override { ReadVector(name, &value.x, 3); }
    void Value(const char* name, glm::vec4& value) override { ReadVector(name, &value.x, 4); }
    void Value(const char* name, glm::quat& value) override {
        auto field = Next(name);
        if (!field) return;
        size_t size = field->Size();
        if (size == 3) {
            value = Euler(field->Element(0).AsFloat(), field->Element(1).AsFloat(),
                          field->Element(2).AsFloat());
        } else if (size == 4) {
            // glm::quat takes w first while the JSON has it last, so element 3 leads. Normalizing
            // accepts quaternions of other lengths: [0, 0, 0, 2] loads as the identity with w = 1.
            value =
                glm::normalize(glm::quat(field->Element(3).AsFloat(), field->Element(0).AsFloat(),
                                         field->Element(1).AsFloat(), field->Element(2).AsFloat()));
        } else {
            field->Fail("expected 3 Euler angles in degrees or a quaternion [x, y, z, w]");
        }
    }
    void Reference(const char* name, RefBase& ref) override {
        auto field = Next(name);
        if (!field) return;
        std::string text = field->AsString();
        // An empty text clears the reference, while an absent key leaves it as it was.
        if (text.empty()) {
            ref.Clear();
            return;
        }
        // Without a resolver no name can be found, so a non-empty text ends in the failure below.
        Object* target = resolver_ ? resolver_(text) : nullptr;
        if (target == nullptr) {
            // The name may be the damage, or the template it names may be: say both places.
            std::string problem = "no object '";
            problem += text;
            problem += text.front() == '@' ? "' (no template has that name)" : "'";
            field->Fail(problem);
        }
        // AssignFrom also accepts a scene object that carries the wanted component, so the text
        // may name just the object.
        if (!ref.AssignFrom(target)) field->Fail("'" + text + "' is not of the expected type");
    }

    // When this returns false no frame was pushed, so EndRecord must not follow: it would pop the
    // parent's frame.
    bool BeginRecord(const char* name) override {
        auto field = Next(name);
        if (!field) return false;
        field->ExpectObject();
        stack_.push_back(Frame{*field, false, 0, {}, false});
        return true;
    }
    void EndRecord() override {
        CheckUnknownKeys(stack_.back());
        stack_.pop_back();
    }
    // Unlike BeginRecord this pushes a frame in both cases, so EndList must follow each call. The
    // result is the number of elements to visit: a current size of 2 and a JSON list of 5 give 5.
    size_t BeginList(const char* name, size_t currentSize) override {
        auto field = Next(name);
        // The frame takes its parent's node only as a filler, because Next stops at `skip` before
        // touching it. Lists nested inside come through here too and are skipped in turn.
        if (!field) {
            // Absent: the elements keep their defaults, and nothing inside is read.
            stack_.push_back(Frame{stack_.back().node, true, 0, {}, true});
            return currentSize;
        }
        size_t size = field->Size();
        stack_.push_back(Frame{*field, true, 0, {}, false});
        return size;
    }
    void EndList() override { stack_.pop_back(); }

  private:
    struct Frame {
        FieldReader node;
        bool isList;
        size_t nextIndex;
        std::set<std::string> consumed;
        bool skip;
    };

    // Finds the value for the next visited field. In a list the name is ignored and each call
    // takes one element: for [4, 5] the first call yields 4 and the second 5. In an object the
    // name must not be null.
    std::optional<FieldReader> Next(const char* name) {
        Frame& frame = stack_.back();
        if (frame.skip) return std::nullopt;
        if (frame.isList) return frame.node.Element(frame.nextIndex++);
        // Recorded before the lookup, so CheckUnknownKeys knows each name the description asked
        // for.
        frame.consumed.insert(name);
        return frame.node.OptionalField(name);
    }

    // Writes through a pointer to the first component, relying on glm vectors storing theirs side
    // by side. The length is checked first, so a list of the wrong size changes nothing.
    void ReadVector(const char* name, float* out, size_t count) {
        auto field = Next(name);
        if (!field) return;
        if (field->Size() != count) {
            field->Fail("expected " + std::to_string(count) + " numbers");
        }
        for (size_t i = 0; i < count; ++i) out[i] = field->Element(i).AsFloat();
    }

    // Lists are read by position and have no keys to check. For {"speed": 3, "sped": 4} and a
    // visit that asks only for "speed", the failure is raised on "sped".
    static void CheckUnknownKeys(const Frame& frame) {
        if (frame.isList || frame.skip) return;
        for (const auto& [key, value] : frame.node.Node().items()) {
            if (frame.consumed.count(key) == 0) frame.node.Field(key).Fail("unknown field");
        }
    }

    const ReferenceResolver& resolver_;
    std::vector<Frame> stack_;
};

// Each open record or list has an entry in both stacks. The root has no name, so `names_` is one
// shorter than `stack_`.
class JsonFieldDumper final : public FieldVisitor {
  public:
    JsonFieldDumper() { stack_.push_back(nlohmann::json::object()); }
    // Complete only once each opened record and list is closed, because until then their contents
    // are not yet in the root.
    nlohmann::json Result() { return stack_.back(); }

    void Value(const char* name, bool& value) override { Put(name, value); }
    void Value(const char* name, int& value) override { Put(name, value); }
    void Value(const char* name, float& value) override { Put(name, value); }
    void Value(const char* name, double& value) override { Put(name, value); }
    void Value(const char* name, std::string& value) override { Put(name, value); }
    void Value(const char* name, glm::vec2& v) override { Put(name, {v.x, v.y}); }
    void Value(const char* name, glm::vec3& v) override { Put(name, {v.x, v.y, v.z}); }
    void Value(const char* name, glm::vec4& v) override { Put(name, {v.x, v.y, v.z, v.w}); }
    // Same x, y, z, w order as the loader reads.
    void Value(const char* name, glm::quat& q) override { Put(name, {q.x, q.y, q.z, q.w}); }
    // An empty target is written as "", which the loader reads back as a cleared reference. A
    // component is written as its owner's name, "#" and its type name.
    void Reference(const char* name, RefBase& ref) override {
        Object* target = ref.Target();
        if (target == nullptr) {
            Put(name, "");
        } else if (auto* object = dynamic_cast<SceneObject*>(target)) {
            Put(name, object->Name());
        } else if (auto* component = dynamic_cast<Component*>(target)) {
            Put(name, (component->Owner() ? component->Owner()->Name() : std::string()) + "#" +
                          component->TypeName());
        }
    }
    bool BeginRecord(const char* name) override {
        // List elements may come without a name, and a std::string cannot be built from null.
        names_.push_back(name ? name : "");
        stack_.push_back(nlohmann::json::object());
        return true;
    }
    void EndRecord() override { Close(); }
    size_t BeginList(const char* name, size_t currentSize) override {
        names_.push_back(name ? name : "");
        stack_.push_back(nlohmann::json::array());
        return currentSize;
    }
    void EndList() override { Close(); }

  private:
    void Put(const char* name, nlohmann::json value) {
        nlohmann::json& top = stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
        } else {
            top[name] = std::move(value);
        }
    }
    // The finished value leaves the stack before Put runs, so that Put sees the parent on top and
    // not the value itself.
    void Close() {
        nlohmann::json done = std::move(stack_.back());
        stack_.pop_back();
        std::string name = names_.back();
        names_.pop_back();
        Put(name.c_str(), std::move(done));
    }

    std::vector<nlohmann::json> stack_;
    std::vector<std::string> names_;
};

}  // namespace

// Fields are written as they are visited, so after an exception the record may be partly loaded.
// An unknown key in the root is reported only when all its fields are already set.
void LoadFields(const FieldReader& object, const ReferenceResolver& resolver,
                const std::function<void(FieldVisitor&)>& visit) {
    JsonFieldLoader loader(object, resolver);
    visit(loader);
    loader.Finish();
}

nlohmann::json DumpFields(const std::function<void(FieldVisitor&)>& visit) {
    JsonFieldDumper dumper;
    visit(dumper);
    return dumper.Result();
}

}  // namespace engine

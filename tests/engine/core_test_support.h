#pragma once

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"

namespace engine::coretest {

constexpr float kFrame = 1.0f / 60.0f;

// What the components of a test did, in order: "name:Hook" for each hook call and "| note" for
// the points between the test's own actions, so a whole sequence compares in one assertion.
class HookLog {
  public:
    void Add(std::string entry) { entries_.push_back(std::move(entry)); }
    void Note(const std::string& note) { entries_.push_back("| " + note); }
    const std::vector<std::string>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }

  private:
    std::vector<std::string> entries_;
};

// Writes every hook call to a log and optionally reacts to it, so a scenario can change the
// world from inside a hook (destroy, deactivate, add components, look things up).
class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)
  public:
    using Reaction = std::function<void(Recorder&)>;

    Recorder() = default;
    Recorder(HookLog* log, std::string name) : log(log), name(std::move(name)) {}

    HookLog* log = nullptr;
    std::string name;
    std::map<std::string, Reaction> reactions;  // hook name -> what to do after logging it

    void Visit(FieldVisitor& v) override { Field(v, "name", name); }

  protected:
    void OnCreated() override { Record("Created"); }
    void OnActivated() override { Record("Activated"); }
    void OnStarted() override { Record("Started"); }
    void OnFrame() override { Record("Frame"); }
    void OnPhysicsStep() override { Record("Physics"); }
    void OnDeactivated() override { Record("Deactivated"); }
    void OnTornDown() override { Record("TornDown"); }
    void OnQuit() override { Record("Quit"); }

  private:
    void Record(const char* hook) {
        if (log != nullptr) log->Add(name + ":" + hook);
        auto it = reactions.find(hook);
        if (it == reactions.end()) return;
        Reaction reaction = it->second;  // the reaction may edit the table
        reaction(*this);
    }
};

inline std::unique_ptr<Recorder> MakeRecorder(HookLog& log, std::string name, bool enabled = true) {
    auto recorder = std::make_unique<Recorder>(&log, std::move(name));
    recorder->SetEnabled(enabled);
    return recorder;
}

inline Recorder* AddRecorder(SceneObject* object, HookLog& log, std::string name,
                             bool enabled = true) {
    return static_cast<Recorder*>(
        object->AddComponent(MakeRecorder(log, std::move(name), enabled)));
}

// A component with no behaviour, to own routines and to be looked up.
class Host : public Component {
    ENGINE_COMPONENT(Host)
};

// Counts its own destruction; lives in routine frames to show they were freed.
struct Sentinel {
    int* destroyed;
    explicit Sentinel(int* counter) : destroyed(counter) {}
    Sentinel(const Sentinel&) = delete;
    Sentinel& operator=(const Sentinel&) = delete;
    ~Sentinel() { ++*destroyed; }
};

namespace {
// Test cases of the tables carry a name; print it instead of the case's bytes. (Declared in the
// unnamed namespace the test files put their cases in, so the printer finds it.)
template <class Case>
requires requires(const Case& c) {
    std::string(c.name);
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}
}  // namespace

}  // namespace engine::coretest

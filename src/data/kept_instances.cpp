#include "data/kept_instances.h"

#include "engine/core/world.h"

engine::Ref<MultiLanguageManager> MultiLanguageManager::instance;
engine::Ref<TestDont> TestDont::instance;

namespace {

// The first one becomes the instance and is kept; any later one removes its own object.
template <class T>
void KeepFirst(T& self, engine::Ref<T>& instance) {
    if (instance && instance.Get() != &self) {
        self.GetWorld()->Destroy(self.Owner());
        return;
    }
    instance = &self;
    self.GetWorld()->MarkPersistent(self.Owner());
}

}  // namespace

void MultiLanguageManager::OnCreated() {
    KeepFirst(*this, instance);
}

void TestDont::OnCreated() {
    KeepFirst(*this, instance);
}

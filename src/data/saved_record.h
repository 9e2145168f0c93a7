#pragma once

#include <type_traits>

// Stands in for a real visitor when asking whether a type lists its stored fields.
struct SaveFieldProbe {
    template <class T>
    void operator()(const char*, T&) {}
};

// A record of the save format: it lists its stored fields, in order, through a member template
//   template <class V> void Fields(V& v) { v("Key", member); ... }
template <class T>
concept SavedRecord = std::is_class_v<T> && requires(T& record, SaveFieldProbe& probe) {
    record.Fields(probe);
};

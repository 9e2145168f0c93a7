/*
 * Moves record text between the save store and the Save and Load templates, and keeps copies of
 * stored text under keys of their own. Load gets its text from ReadText and calls SetAside only
 * when that text does not parse. SetAside and KeepCopy both take their target from FreeAsideKey,
 * which passes over keys already in use.
 */
#include "data/saved_record_store.h"

#include <cstdio>
#include <string>

#include "engine/services/log.h"
#include "engine/services/services.h"

namespace {

std::string TimeStamp(const engine::DateTime& now) {
    char text[32];
    // Zero padding keeps the width fixed, so the stamps sort by time: 5 March 2025, 07:08:09 gives
    // 20250305-070809.
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(),
                  now.Day(), now.Hour(), now.Minute(), now.Second());
    return text;
}

}  // namespace

bool SavedRecordStore::Has(std::string_view key) {
    return engine::Services::Store().Has(key);
}

void SavedRecordStore::WriteText(std::string_view key, const std::string& text) {
    engine::Services::Store().PutString(key, text);
}

// Takes the first form of the value that the store can give, and leaves out untouched when it
// returns false.
bool SavedRecordStore::ReadText(std::string_view key, std::string& out) {
    engine::SaveStore& store = engine::Services::Store();
    if (!store.Has(key)) return false;
    if (std::optional<std::string> text = store.ReadString(key)) {
        out = std::move(*text);
    } else if (std::optional<std::string> record = store.ReadRecordText(key)) {
        out = std::move(*record);
    } else if (std::optional<std::string> bytes = store.ReadStoredBytes(key)) {
        engine::Log::Warning("The saved \"" + std::string(key) +
                             "\" is marked as a value of another type than text; its bytes are "
                             "read as the text.");
        out = std::move(*bytes);
    } else {
        return false;
    }
    return true;
}

std::string SavedRecordStore::FreeAsideKey(std::string_view key) {
    const engine::SaveStore& store = engine::Services::Store();
    std::string base(key);
    base += ".damaged-";
    base += TimeStamp(engine::Services::Clock().Now());
    std::string asideKey = base;
    for (int copy = 2; store.Has(asideKey); ++copy) {
        // Rebuilt from the base each round, so a third copy within the same second ends in "-3"
        // and not "-2-3".
        asideKey = base;
        asideKey += "-";
        asideKey += std::to_string(copy);
    }
    return asideKey;
}

std::string SavedRecordStore::KeepCopy(std::string_view key) {
    engine::SaveStore& store = engine::Services::Store();
    const std::optional<std::string> bytes = store.ReadStoredBytes(key);
    if (!bytes) return {};
    const std::string asideKey = FreeAsideKey(key);
    store.PutString(asideKey, *bytes);
    return asideKey;
}

std::string SavedRecordStore::SetAside(std::string_view key, std::string_view text,
                                       std::string_view problem) {
    engine::SaveStore& store = engine::Services::Store();
    const std::string asideKey = FreeAsideKey(key);
    // The copy is stored before control returns to the caller, who may then overwrite the text
    // under the old key.
    store.PutString(asideKey, text);
    engine::Log::Error("The saved \"" + std::string(key) + "\" could not be read (" +
                       std::string(problem) + "); its text was kept under \"" + asideKey +
                       "\" and a new one was started.");
    return asideKey;
}

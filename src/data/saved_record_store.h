#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/save_json_reader.h"
#include "data/save_json_writer.h"
#include "data/saved_record.h"

// Keeps a saved record as JSON text under one key of the save store. Every write is one
// transaction of the store, so a crash or kill in the middle of a save leaves the previous
// text in place. Text that is there but cannot be read is never silently replaced: it is kept
// under a key of its own ("UserData.damaged-20250114-093000"), one error line says so, and the
// caller starts afresh.
class SavedRecordStore {
  public:
    enum class LoadResult { Loaded, Absent, SetAside };

    template <SavedRecord Record>
    static void Save(std::string_view key, const Record& record) {
        WriteText(key, SaveJsonWriter::Write(record));
    }

    // `out` is replaced only when the result is Loaded.
    template <SavedRecord Record>
    static LoadResult Load(std::string_view key, Record& out) {
        std::string text;
        if (!ReadText(key, text)) return LoadResult::Absent;
        try {
            out = SaveJsonReader::Read<Record>(text);
            return LoadResult::Loaded;
        } catch (const SaveFormatError& error) {
            SetAside(key, text, error.what());
            return LoadResult::SetAside;
        }
    }

    static bool Has(std::string_view key);
    static void WriteText(std::string_view key, const std::string& text);

    // Copies the unreadable text to a fresh key next to `key`, logs one error line naming both
    // keys and the problem, and returns the new key. The text under `key` is left for the
    // caller to replace.
    static std::string SetAside(std::string_view key, std::string_view text,
                                std::string_view problem);
    // Copies the stored bytes of `key` as they are to a fresh key next to it and returns that
    // key (empty when `key` is absent), for a record about to be rewritten in a repaired form.
    static std::string KeepCopy(std::string_view key);

  private:
    // "UserData.damaged-20250114-093000", or with "-2", "-3", ... when that key is taken.
    static std::string FreeAsideKey(std::string_view key);
    // False when the key is absent. A value marked as another type than text (a damaged row)
    // is handed back as its stored bytes: they load when they still hold the record, and
    // otherwise fail to parse and are set aside as they were, never as an empty text.
    static bool ReadText(std::string_view key, std::string& out);
};

#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/services/date_time.h"

struct sqlite3;

namespace engine {

// The store could not be opened at all (folder not writable, disk full, file locked); a damaged
// file is not this: it is set aside and an empty store opened instead.
class SaveStoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class SaveStoreOpenResult {
    Opened,           // an existing store was opened and passed its check
    Created,          // there was no file; a new empty store was made
    DamagedSetAside,  // the file was not a sound store; it was renamed and a new one made
    InMemory,         // nothing on disk
    CopyInMemory,     // another process holds the file: its contents were copied into memory
                      // and nothing this process writes reaches it
};

struct SaveStoreOpenReport {
    SaveStoreOpenResult result = SaveStoreOpenResult::InMemory;
    std::filesystem::path file;
    // Where the damaged file now lives (only for DamagedSetAside).
    std::filesystem::path setAsideAs;
    // What was wrong with it, as SQLite said it.
    std::string problem;

    bool DamagedStoreSetAside() const { return result == SaveStoreOpenResult::DamagedSetAside; }
};

// Key-value save store on one SQLite file. Each value keeps its type: reading a key as another
// type than it was written answers "absent". Every write is its own transaction unless a batch
// is open; the frame loop opens one per frame so a frame's writes land together.
class SaveStore {
  public:
    // Opens or creates `file`. A damaged file is renamed to "<file>.damaged-<yyyyMMdd-HHmmss>"
    // (`now` names it) and reported through Log::Error. Throws SaveStoreError when no store can
    // be opened at all.
    static std::unique_ptr<SaveStore> Open(const std::filesystem::path& file, const DateTime& now);
    // Same, named by the current wall clock of the services hub.
    static std::unique_ptr<SaveStore> Open(const std::filesystem::path& file);
    static std::unique_ptr<SaveStore> OpenInMemory();
    // An in-memory store that starts as a copy of what `file` holds now (taken in one read, so
    // a writer elsewhere never leaves it half old, half new); empty when the file cannot be
    // read as a store. The file is only read.
    static std::unique_ptr<SaveStore> OpenCopyInMemory(const std::filesystem::path& file);

    // An open batch is rolled back, exactly as if the process had died before committing it.
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    const SaveStoreOpenReport& OpenReport() const { return report_; }

    void PutString(std::string_view key, std::string_view value);
    void PutInt(std::string_view key, int value);
    void PutFloat(std::string_view key, float value);
    void PutBool(std::string_view key, bool value);
    void PutDateTime(std::string_view key, const DateTime& value);
    // Kept as compact JSON text.
    void PutRecord(std::string_view key, const nlohmann::json& value);

    std::optional<std::string> ReadString(std::string_view key) const;
    std::optional<int> ReadInt(std::string_view key) const;
    std::optional<float> ReadFloat(std::string_view key) const;
    std::optional<bool> ReadBool(std::string_view key) const;
    std::optional<DateTime> ReadDateTime(std::string_view key) const;
    // False (and `out` untouched) when absent, of another type, or not parseable.
    bool ReadRecord(std::string_view key, nlohmann::json& out) const;
    std::optional<std::string> ReadRecordText(std::string_view key) const;
    // The bytes stored under `key` whatever type they were written as (a number as its decimal
    // text), for keeping a copy of a value that cannot be read as what it should be.
    std::optional<std::string> ReadStoredBytes(std::string_view key) const;

    bool Has(std::string_view key) const;
    void Delete(std::string_view key);
    void DeleteAll();

    // Nested Begin/Commit pairs commit once, at the outermost CommitBatch.
    void BeginBatch();
    void CommitBatch();
    bool InBatch() const { return batchDepth_ > 0; }

    // --- Facade on the services hub's current store (an in-memory one until a file is open).
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetBool(std::string_view key, bool value);
    static void SetDateTime(std::string_view key, const DateTime& value);
    static void SetRecord(std::string_view key, const nlohmann::json& value);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static bool GetBool(std::string_view key, bool fallback = false);
    static DateTime GetDateTime(std::string_view key, const DateTime& fallback = {});
    static bool GetRecord(std::string_view key, nlohmann::json& out);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAllKeys();

  private:
    class Statements;
    enum class ValueKind : int;

    SaveStore(sqlite3* db, SaveStoreOpenReport report);
    static SaveStore& Current();

    void Exec(const char* sql);
    bool TransactionOpen() const;
    void WriteText(std::string_view key, ValueKind kind, std::string_view value);
    void WriteInteger(std::string_view key, ValueKind kind, long long value);
    void WriteReal(std::string_view key, ValueKind kind, double value);
    void FinishWrite(std::string_view key);
    std::optional<std::string> ReadTextOf(std::string_view key, ValueKind kind) const;
    std::optional<long long> ReadIntegerOf(std::string_view key, ValueKind kind) const;
    std::optional<double> ReadRealOf(std::string_view key, ValueKind kind) const;

    sqlite3* db_;
    std::unique_ptr<Statements> statements_;
    SaveStoreOpenReport report_;
    int batchDepth_ = 0;
};

}  // namespace engine

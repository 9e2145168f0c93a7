#include "engine/services/save_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "engine/services/clock.h"
#include "engine/services/log.h"
#include "engine/services/services.h"

namespace engine {

enum class SaveStore::ValueKind : int {
    String = 1,
    Int = 2,
    Float = 3,
    Bool = 4,
    DateTime = 5,
    Record = 6,
};

namespace {

constexpr int kBusyTimeoutMs = 2000;

// Result codes that mean "this file is not a sound database", as opposed to "we cannot get at
// it right now" (permissions, locks, a full disk), which must never cost the player the file.
bool IsDamageCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string ErrorText(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, Finalizer>;

// Leaves the statement ready for its next use whatever happens in between.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    void BindKey(std::string_view key) { BindText(1, key); }
    // An empty view may carry a null pointer, which SQLite would store as NULL, not as "".
    void BindText(int index, std::string_view text) {
        sqlite3_bind_text(statement_, index, text.empty() ? "" : text.data(),
                          static_cast<int>(text.size()), SQLITE_STATIC);
    }
    sqlite3_stmt* get() const { return statement_; }

  private:
    sqlite3_stmt* statement_;
};

struct OpenAttempt {
    sqlite3* db = nullptr;
    bool damaged = false;
    std::string problem;
};

std::uint32_t BigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

// SQLite takes a file whose header promises a newer format than it knows as read-only, or
// refuses every statement on it, and says so only as "readonly database" or "unsupported file
// format", codes it also gives for sound files it merely cannot reach. The header fields that
// do this are checked here, so such a file counts as damaged and is set aside, not retried at
// every start for ever. Empty when the header is sound or the file too short to have one.
std::string HeaderProblem(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[100];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {};
    static constexpr char kMagic[] = "SQLite format 3";
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return {};  // SQLite says "not a database"
    const unsigned writeVersion = header[18];
    const unsigned readVersion = header[19];
    std::string problem = "damaged header: ";
    if (writeVersion < 1 || writeVersion > 2 || readVersion < 1 || readVersion > 2) {
        problem.append("file format versions ").append(std::to_string(writeVersion));
        problem.append("/").append(std::to_string(readVersion)).append(" where 1 or 2 belong");
        return problem;
    }
    const std::uint32_t pageSize = BigEndian(header + 16, 2);
    const bool pageSizeValid =
        pageSize == 1 || (pageSize >= 512 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0);
    if (!pageSizeValid) return problem.append("page size ").append(std::to_string(pageSize));
    const std::uint32_t schemaFormat = BigEndian(header + 44, 4);
    if (schemaFormat > 4) {
        problem.append("schema format ").append(std::to_string(schemaFormat));
        return problem.append(" where 1 to 4 belong");
    }
    return {};
}

// Whether this process may write the file and create files next to it (the write-ahead log).
// When it may, a store that still refuses writes is damaged; when it may not, the folder's
// permissions are to blame and the file is left where it is.
bool MayWriteFileAndFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    return faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 &&
           faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Runs PRAGMA quick_check; an empty answer means the file passed.
std::string QuickCheckProblem(sqlite3* db, int& code) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    StatementPtr statement(raw);
    if (code != SQLITE_OK) return ErrorText(db);
    std::string problem;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        const std::string line = text ? text : "";
        if (line == "ok") continue;
        if (!problem.empty()) problem += "; ";
        problem += line;
    }
    if (code != SQLITE_DONE) return ErrorText(db);
    code = SQLITE_OK;
    return problem;
}

int Execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Marks our files, so another program's database is never mistaken for (and written into as)
// a save store.
constexpr int kApplicationId = 0x4E475356;  // "NGSV"

std::optional<long long> SingleInteger(sqlite3* db, const char* sql, int& code) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementPtr statement(raw);
    if (code != SQLITE_OK) return std::nullopt;
    code = sqlite3_step(statement.get());
    if (code != SQLITE_ROW) return std::nullopt;
    code = SQLITE_OK;
    return sqlite3_column_int64(statement.get(), 0);
}

// Why an intact database is still not ours, or empty when it is ours (or brand new).
std::string ForeignProblem(sqlite3* db, int& code) {
    const std::optional<long long> id = SingleInteger(db, "PRAGMA application_id", code);
    if (!id) return ErrorText(db);
    const std::optional<long long> tables =
        SingleInteger(db, "SELECT count(*) FROM sqlite_master", code);
    if (!tables) return ErrorText(db);
    if (*tables == 0) return {};
    if (*id != kApplicationId) return "not a save store of this game";
    sqlite3_stmt* raw = nullptr;
    const int probe =
        sqlite3_prepare_v2(db, "SELECT key, kind, value FROM entries LIMIT 0", -1, &raw, nullptr);
    StatementPtr statement(raw);
    if (probe != SQLITE_OK) return "not a save store: " + ErrorText(db);
    return {};
}

// A store that opens and reads may still refuse every write; one row written and rolled back
// finds out at the start, not at the first save, and nothing reaches the file. A writer
// elsewhere holding the lock shows the file takes writes, so the probe never waits for it.
int ProbeWrite(sqlite3* db) {
    sqlite3_busy_timeout(db, 0);
    int code = Execute(db, "BEGIN IMMEDIATE");
    if (code == SQLITE_OK) {
        code = Execute(db, "INSERT OR REPLACE INTO entries(key, kind, value) VALUES('', 0, '')");
        Execute(db, "ROLLBACK");
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? SQLITE_OK : code;
}

// Opens the file and makes sure it is a store we can trust. All checks only read: switching to
// WAL writes the header, and a damaged or foreign file must reach its new name exactly as we
// found it.
OpenAttempt TryOpen(const std::filesystem::path& file) {
    OpenAttempt attempt;
    if (std::string problem = HeaderProblem(file); !problem.empty()) {
        attempt.damaged = true;
        attempt.problem = std::move(problem);
        return attempt;
    }
    int code = sqlite3_open_v2(file.c_str(), &attempt.db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int failure) {
        attempt.damaged = IsDamageCode(failure);
        attempt.problem = ErrorText(attempt.db);
        return attempt;
    };
    if (code != SQLITE_OK) return fail(code);
    sqlite3_extended_result_codes(attempt.db, 1);
    // Closing a connection folds the write-ahead log into the file; a file that turns out to be
    // damaged must not be written to, so that waits until the checks have passed.
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // A second copy of the game (or a test reading along) may hold the lock for a moment.
    sqlite3_busy_timeout(attempt.db, kBusyTimeoutMs);

    std::string problem = QuickCheckProblem(attempt.db, code);
    if (code != SQLITE_OK) return fail(code);
    if (problem.empty()) {
        problem = ForeignProblem(attempt.db, code);
        if (code != SQLITE_OK) return fail(code);
    } else {
        problem = "integrity check failed: " + problem;
    }
    if (!problem.empty()) {
        attempt.damaged = true;
        attempt.problem = problem;
        return attempt;
    }

    // WAL: a commit appends to the log and never rewrites pages in place, so a kill in the
    // middle of a write leaves the previous commit intact. synchronous=FULL syncs the log at
    // every commit: NORMAL would already survive a killed process (the log is in the OS cache),
    // but FULL also keeps the last commit through a power cut or system crash, and the cost is
    // one sync per commit, which the once-per-frame batch keeps rare.
    if ((code = Execute(attempt.db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(code);
    if ((code = Execute(attempt.db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(code);
    // The mark goes on before the table: a store cut off between the two must still read as
    // ours (an unmarked file with tables counts as foreign).
    const std::optional<long long> id = SingleInteger(attempt.db, "PRAGMA application_id", code);
    if (!id) return fail(code);
    if (*id != kApplicationId) {
        const std::string mark = "PRAGMA application_id=" + std::to_string(kApplicationId);
        if ((code = Execute(attempt.db, mark.c_str())) != SQLITE_OK) return fail(code);
    }
    code = Execute(attempt.db,
                   "CREATE TABLE IF NOT EXISTS entries("
                   "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)");
    if (code != SQLITE_OK) return fail(code);
    if ((code = ProbeWrite(attempt.db)) != SQLITE_OK) {
        const bool refusedThoughAllowed =
            (code & 0xff) == SQLITE_READONLY && MayWriteFileAndFolder(file);
        fail(code);
        if (refusedThoughAllowed) {
            attempt.damaged = true;
            attempt.problem = "the store cannot be written: " + attempt.problem;
        }
        return attempt;
    }
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return attempt;
}

void Close(OpenAttempt& attempt) {
    sqlite3_close_v2(attempt.db);
    attempt.db = nullptr;
}

std::string StampOf(const DateTime& now) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(),
                  now.Day(), now.Hour(), now.Minute(), now.Second());
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

// Renames without ever replacing an existing file: a second damaged store in the same second
// gets "-2", "-3", ... rather than overwriting the first.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                     bool& targetExists) {
    targetExists = false;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) {
        targetExists = true;
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: check first, then rename.
    std::error_code error;
    if (std::filesystem::exists(to, error)) {
        targetExists = true;
        return false;
    }
    std::filesystem::rename(from, to, error);
    return !error;
}

std::filesystem::path SetAside(const std::filesystem::path& file, const DateTime& now) {
    std::string stamp = ".damaged-";
    stamp += StampOf(now);
    const std::filesystem::path base = WithSuffix(file, stamp);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::string counter = "-";
        counter += std::to_string(attempt);
        const std::filesystem::path target = attempt == 1 ? base : WithSuffix(base, counter);
        bool targetExists = false;
        if (RenameNoReplace(file, target, targetExists)) {
            // The write-ahead log and its index belong to the damaged file; left behind they
            // would be replayed into the new store.
            for (const char* sibling : {"-wal", "-shm"}) {
                std::error_code error;
                if (!std::filesystem::exists(WithSuffix(file, sibling), error)) continue;
                bool siblingExists = false;
                if (!RenameNoReplace(WithSuffix(file, sibling), WithSuffix(target, sibling),
                                     siblingExists)) {
                    throw SaveStoreError("cannot move " + WithSuffix(file, sibling).string() +
                                         " aside");
                }
            }
            return target;
        }
        if (!targetExists) break;
    }
    throw SaveStoreError("cannot move damaged save store " + file.string() + " aside");
}

}  // namespace

class SaveStore::Statements {
  public:
    explicit Statements(sqlite3* db)
        : upsert(Prepare(db,
                         "INSERT INTO entries(key, kind, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = "
                         "excluded.value")),
          select(Prepare(db, "SELECT kind, value FROM entries WHERE key = ?1")),
          remove(Prepare(db, "DELETE FROM entries WHERE key = ?1")),
          removeAll(Prepare(db, "DELETE FROM entries")) {}

    StatementPtr upsert;
    StatementPtr select;
    StatementPtr remove;
    StatementPtr removeAll;

  private:
    static StatementPtr Prepare(sqlite3* db, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
            SQLITE_OK) {
            throw SaveStoreError(std::string("save store: cannot prepare statement: ") +
                                 ErrorText(db));
        }
        return StatementPtr(raw);
    }
};

std::unique_ptr<SaveStore> SaveStore::Open(const std::filesystem::path& file, const DateTime& now) {
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    const bool existed =
        std::filesystem::exists(file, error) && std::filesystem::file_size(file, error) > 0;

    SaveStoreOpenReport report;
    report.file = file;
    report.result = existed ? SaveStoreOpenResult::Opened : SaveStoreOpenResult::Created;

    OpenAttempt attempt = TryOpen(file);
    if (attempt.damaged) {
        Close(attempt);
        report.result = SaveStoreOpenResult::DamagedSetAside;
        report.problem = attempt.problem;
        report.setAsideAs = SetAside(file, now);
        Log::Error("save store " + file.string() + " is damaged (" + attempt.problem +
                   "); it was set aside as " + report.setAsideAs.string() +
                   " and an empty store was started");
        attempt = TryOpen(file);
    }
    if (!attempt.db || !attempt.problem.empty()) {
        const std::string problem = attempt.problem;
        Close(attempt);
        throw SaveStoreError("cannot open save store " + file.string() + ": " + problem);
    }
    return std::unique_ptr<SaveStore>(new SaveStore(attempt.db, std::move(report)));
}

std::unique_ptr<SaveStore> SaveStore::Open(const std::filesystem::path& file) {
    return Open(file, Services::Clock().Now());
}

std::unique_ptr<SaveStore> SaveStore::OpenInMemory() {
    OpenAttempt attempt = TryOpen(":memory:");
    if (!attempt.db || !attempt.problem.empty()) {
        Close(attempt);
        throw SaveStoreError("cannot open an in-memory save store: " + attempt.problem);
    }
    return std::unique_ptr<SaveStore>(new SaveStore(attempt.db, SaveStoreOpenReport{}));
}

std::unique_ptr<SaveStore> SaveStore::OpenCopyInMemory(const std::filesystem::path& file) {
    SaveStoreOpenReport report;
    report.result = SaveStoreOpenResult::CopyInMemory;
    report.file = file;
    sqlite3* copy = nullptr;
    if (sqlite3_open_v2(":memory:", &copy, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(copy);
        throw SaveStoreError("cannot open an in-memory save store");
    }
    sqlite3* source = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &source, SQLITE_OPEN_READONLY, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(source, 2000);
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
        code = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(copy);
        if (backup) sqlite3_backup_finish(backup);
        if (code == SQLITE_DONE) code = SQLITE_OK;
    }
    if (code != SQLITE_OK) report.problem = ErrorText(source);
    sqlite3_close_v2(source);
    int check = SQLITE_OK;
    if (code == SQLITE_OK && !ForeignProblem(copy, check).empty()) {
        report.problem = "not a save store of this game";
        code = SQLITE_NOTADB;
    }
    // Whatever went wrong, the copy starts empty rather than half there.
    if (code != SQLITE_OK) Execute(copy, "DROP TABLE IF EXISTS entries");
    code = Execute(copy,
                   "CREATE TABLE IF NOT EXISTS entries("
                   "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)");
    if (code != SQLITE_OK) {
        const std::string problem = ErrorText(copy);
        sqlite3_close_v2(copy);
        throw SaveStoreError("cannot open an in-memory save store: " + problem);
    }
    return std::unique_ptr<SaveStore>(new SaveStore(copy, std::move(report)));
}

SaveStore::SaveStore(sqlite3* db, SaveStoreOpenReport report)
    : db_(db), report_(std::move(report)) {
    try {
        statements_ = std::make_unique<Statements>(db_);
    } catch (...) {
        sqlite3_close_v2(db_);
        throw;
    }
}

SaveStore::~SaveStore() {
    if (batchDepth_ > 0 && TransactionOpen()) {
        Log::Warning("save store: an uncommitted batch was discarded");
        Execute(db_, "ROLLBACK");
    }
    statements_.reset();
    sqlite3_close_v2(db_);
}

void SaveStore::Exec(const char* sql) {
    if (Execute(db_, sql) != SQLITE_OK) {
        Log::Error(std::string("save store: '") + sql + "' failed: " + ErrorText(db_));
    }
}

void SaveStore::FinishWrite(std::string_view key) {
    if (sqlite3_step(statements_->upsert.get()) != SQLITE_DONE) {
        Log::Error("save store: cannot write '" + std::string(key) + "': " + ErrorText(db_));
    }
}

void SaveStore::WriteText(std::string_view key, ValueKind kind, std::string_view value) {
    StatementUse use(statements_->upsert.get());
    use.BindKey(key);
    sqlite3_bind_int(use.get(), 2, static_cast<int>(kind));
    use.BindText(3, value);
    FinishWrite(key);
}

void SaveStore::WriteInteger(std::string_view key, ValueKind kind, long long value) {
    StatementUse use(statements_->upsert.get());
    use.BindKey(key);
    sqlite3_bind_int(use.get(), 2, static_cast<int>(kind));
    sqlite3_bind_int64(use.get(), 3, value);
    FinishWrite(key);
}

void SaveStore::WriteReal(std::string_view key, ValueKind kind, double value) {
    StatementUse use(statements_->upsert.get());
    use.BindKey(key);
    sqlite3_bind_int(use.get(), 2, static_cast<int>(kind));
    sqlite3_bind_double(use.get(), 3, value);
    FinishWrite(key);
}

void SaveStore::PutString(std::string_view key, std::string_view value) {
    WriteText(key, ValueKind::String, value);
}

void SaveStore::PutInt(std::string_view key, int value) {
    WriteInteger(key, ValueKind::Int, value);
}

void SaveStore::PutFloat(std::string_view key, float value) {
    // SQLite would keep NaN as NULL; say so here instead of failing obscurely in the insert.
    if (std::isnan(value)) {
        Log::Error("save store: '" + std::string(key) + "' not written: the value is not a number");
        return;
    }
    WriteReal(key, ValueKind::Float, value);
}

void SaveStore::PutBool(std::string_view key, bool value) {
    WriteInteger(key, ValueKind::Bool, value ? 1 : 0);
}

void SaveStore::PutDateTime(std::string_view key, const DateTime& value) {
    // Trimmed fraction plus zone keeps every tick and the kind, so the value reads back equal.
    WriteText(key, ValueKind::DateTime, value.Format({FractionStyle::Trimmed, true}));
}

void SaveStore::PutRecord(std::string_view key, const nlohmann::json& value) {
    WriteText(key, ValueKind::Record, value.dump());
}

std::optional<std::string> SaveStore::ReadTextOf(std::string_view key, ValueKind kind) const {
    StatementUse use(statements_->select.get());
    use.BindKey(key);
    if (sqlite3_step(use.get()) != SQLITE_ROW) return std::nullopt;
    if (sqlite3_column_int(use.get(), 0) != static_cast<int>(kind)) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 1));
    const int size = sqlite3_column_bytes(use.get(), 1);
    return std::string(text ? text : "", static_cast<std::size_t>(size));
}

std::optional<long long> SaveStore::ReadIntegerOf(std::string_view key, ValueKind kind) const {
    StatementUse use(statements_->select.get());
    use.BindKey(key);
    if (sqlite3_step(use.get()) != SQLITE_ROW) return std::nullopt;
    if (sqlite3_column_int(use.get(), 0) != static_cast<int>(kind)) return std::nullopt;
    return sqlite3_column_int64(use.get(), 1);
}

std::optional<double> SaveStore::ReadRealOf(std::string_view key, ValueKind kind) const {
    StatementUse use(statements_->select.get());
    use.BindKey(key);
    if (sqlite3_step(use.get()) != SQLITE_ROW) return std::nullopt;
    if (sqlite3_column_int(use.get(), 0) != static_cast<int>(kind)) return std::nullopt;
    return sqlite3_column_double(use.get(), 1);
}

std::optional<std::string> SaveStore::ReadString(std::string_view key) const {
    return ReadTextOf(key, ValueKind::String);
}

std::optional<int> SaveStore::ReadInt(std::string_view key) const {
    const std::optional<long long> value = ReadIntegerOf(key, ValueKind::Int);
    if (!value || *value < INT_MIN || *value > INT_MAX) return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<float> SaveStore::ReadFloat(std::string_view key) const {
    const std::optional<double> value = ReadRealOf(key, ValueKind::Float);
    if (!value) return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<bool> SaveStore::ReadBool(std::string_view key) const {
    const std::optional<long long> value = ReadIntegerOf(key, ValueKind::Bool);
    if (!value) return std::nullopt;
    return *value != 0;
}

std::optional<DateTime> SaveStore::ReadDateTime(std::string_view key) const {
    const std::optional<std::string> text = ReadTextOf(key, ValueKind::DateTime);
    if (!text) return std::nullopt;
    return DateTime::Parse(*text);
}

std::optional<std::string> SaveStore::ReadRecordText(std::string_view key) const {
    return ReadTextOf(key, ValueKind::Record);
}

std::optional<std::string> SaveStore::ReadStoredBytes(std::string_view key) const {
    StatementUse use(statements_->select.get());
    use.BindKey(key);
    if (sqlite3_step(use.get()) != SQLITE_ROW) return std::nullopt;
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(use.get(), 1));
    const int size = sqlite3_column_bytes(use.get(), 1);
    return std::string(bytes ? bytes : "", static_cast<std::size_t>(size));
}

bool SaveStore::ReadRecord(std::string_view key, nlohmann::json& out) const {
    const std::optional<std::string> text = ReadRecordText(key);
    if (!text) return false;
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        Log::Warning("save store: record '" + std::string(key) + "' is not valid JSON");
        return false;
    }
    out = std::move(parsed);
    return true;
}

bool SaveStore::Has(std::string_view key) const {
    StatementUse use(statements_->select.get());
    use.BindKey(key);
    return sqlite3_step(use.get()) == SQLITE_ROW;
}

void SaveStore::Delete(std::string_view key) {
    StatementUse use(statements_->remove.get());
    use.BindKey(key);
    if (sqlite3_step(use.get()) != SQLITE_DONE) {
        Log::Error("save store: cannot delete '" + std::string(key) + "': " + ErrorText(db_));
    }
}

void SaveStore::DeleteAll() {
    StatementUse use(statements_->removeAll.get());
    if (sqlite3_step(use.get()) != SQLITE_DONE) {
        Log::Error("save store: cannot delete all keys: " + ErrorText(db_));
    }
}

bool SaveStore::TransactionOpen() const {
    return sqlite3_get_autocommit(db_) == 0;
}

void SaveStore::BeginBatch() {
    // IMMEDIATE takes the write lock now, so the commit at the end of the frame cannot be
    // refused because someone else started writing in between. When it fails, the writes of
    // this batch simply commit one by one.
    if (batchDepth_++ == 0) Exec("BEGIN IMMEDIATE");
}

void SaveStore::CommitBatch() {
    if (batchDepth_ == 0) {
        Log::Warning("save store: CommitBatch without BeginBatch");
        return;
    }
    if (--batchDepth_ > 0) return;
    // SQLite ends a transaction by itself on some failures (disk full, I/O error); those were
    // reported by the write that failed.
    if (!TransactionOpen()) return;
    if (Execute(db_, "COMMIT") != SQLITE_OK) {
        Log::Error("save store: the frame's writes could not be committed: " + ErrorText(db_));
        // Leaving the transaction open would silently fold every later write into it.
        Execute(db_, "ROLLBACK");
    }
}

SaveStore& SaveStore::Current() {
    return Services::Store();
}

void SaveStore::SetString(std::string_view key, std::string_view value) {
    Current().PutString(key, value);
}
void SaveStore::SetInt(std::string_view key, int value) {
    Current().PutInt(key, value);
}
void SaveStore::SetFloat(std::string_view key, float value) {
    Current().PutFloat(key, value);
}
void SaveStore::SetBool(std::string_view key, bool value) {
    Current().PutBool(key, value);
}
void SaveStore::SetDateTime(std::string_view key, const DateTime& value) {
    Current().PutDateTime(key, value);
}
void SaveStore::SetRecord(std::string_view key, const nlohmann::json& value) {
    Current().PutRecord(key, value);
}

std::string SaveStore::GetString(std::string_view key, std::string_view fallback) {
    return Current().ReadString(key).value_or(std::string(fallback));
}
int SaveStore::GetInt(std::string_view key, int fallback) {
    return Current().ReadInt(key).value_or(fallback);
}
float SaveStore::GetFloat(std::string_view key, float fallback) {
    return Current().ReadFloat(key).value_or(fallback);
}
bool SaveStore::GetBool(std::string_view key, bool fallback) {
    return Current().ReadBool(key).value_or(fallback);
}
DateTime SaveStore::GetDateTime(std::string_view key, const DateTime& fallback) {
    return Current().ReadDateTime(key).value_or(fallback);
}
bool SaveStore::GetRecord(std::string_view key, nlohmann::json& out) {
    return Current().ReadRecord(key, out);
}
bool SaveStore::HasKey(std::string_view key) {
    return Current().Has(key);
}
void SaveStore::DeleteKey(std::string_view key) {
    Current().Delete(key);
}
void SaveStore::DeleteAllKeys() {
    Current().DeleteAll();
}

}  // namespace engine

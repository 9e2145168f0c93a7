/*
 * Tests `SaveStore`, a typed key-value store in an SQLite file, both as an object and through the
 * static calls that go to the hub's store. Most tests write, close the store by ending its scope,
 * and open the file again, since only that shows what reached the disk. Opening has three outcomes
 * to tell apart: a sound file is used, a damaged or foreign one is renamed and replaced by a new
 * store, and one that cannot be opened or written is left in place with an error. The time passed
 * to `Open` goes into the name of a file set aside, so a fixed time makes that name predictable.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/services/log.h"
#include "engine/services/save_store.h"
#include "engine/services/services.h"
#include "services_test_util.h"

namespace engine {
namespace {

class SaveStoreTest : public testing::ServicesTest {
  protected:
    std::filesystem::path File() const { return Dir() / "save.db"; }
    const DateTime kNow = DateTime::Local(2024, 5, 6, 7, 8, 9, 420);
    // Built from `kNow` as date and time, 20240506-070809, so a store has to be opened with `kNow`
    // for this name to match.
    std::string AsideName() const { return File().string() + ".damaged-20240506-070809"; }
};

std::string RandomBytes(std::size_t count, unsigned seed) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 engine(seed);
    std::string bytes(count, '\0');
    for (char& b : bytes) b = static_cast<char>(engine() & 0xff);
    return bytes;
}

TEST_F(SaveStoreTest, EveryTypeSurvivesReopening) {
    // A leap day with seven fractional digits and an offset: losing any of these on the way
    // through the file would change the value.
    const DateTime date = *DateTime::Parse("2024-02-29T23:59:59.1234567+07:00");
    const nlohmann::json record = {{"MusicVolume", 0.5}, {"List", {1, 2, 3}}, {"Name", "a\"b"}};
    {
        auto store = SaveStore::Open(File(), kNow);
        EXPECT_EQ(store->OpenReport().result, SaveStoreOpenResult::Created);
        store->PutString("s", "héllo\nworld");
        // An empty string is a stored value and must not come back as an absent one.
        store->PutString("empty", "");
        store->PutInt("i", -2'000'000'000);
        store->PutFloat("f", 0.1f);
        store->PutBool("b", true);
        store->PutDateTime("d", date);
        store->PutDateTime("zero", DateTime());
        store->PutRecord("r", record);
    }
    // The first store was closed at the end of its scope, so the values below come from the file
    // and not from memory.
    auto store = SaveStore::Open(File(), kNow);
    EXPECT_EQ(store->OpenReport().result, SaveStoreOpenResult::Opened);
    EXPECT_EQ(store->ReadString("s"), "héllo\nworld");
    EXPECT_EQ(store->ReadString("empty"), "");
    EXPECT_EQ(store->ReadInt("i"), -2'000'000'000);
    // Compared exactly, so a float written as shortened text would fail here.
    EXPECT_EQ(store->ReadFloat("f"), 0.1f);
    EXPECT_EQ(store->ReadBool("b"), true);
    EXPECT_EQ(store->ReadDateTime("d"), date);
    EXPECT_EQ(store->ReadDateTime("zero"), DateTime());
    nlohmann::json read;
    ASSERT_TRUE(store->ReadRecord("r", read));
    EXPECT_EQ(read, record);
    EXPECT_EQ(store->ReadRecordText("r"), record.dump());
}

TEST_F(SaveStoreTest, ReadingAsAnotherTypeAnswersAbsent) {
    auto store = SaveStore::OpenInMemory();
    store->PutInt("n", 1);
    EXPECT_TRUE(store->Has("n"));
    // The entry exists, but reads are not converted: an int 1 is neither "1" nor 1.0 nor true.
    EXPECT_FALSE(store->ReadString("n"));
    EXPECT_FALSE(store->ReadFloat("n"));
    EXPECT_FALSE(store->ReadBool("n"));
    // Writing under the same key replaces the type along with the value, so the int is gone
    // afterwards.
    store->PutString("n", "now a string");
    EXPECT_FALSE(store->ReadInt("n"));
    EXPECT_EQ(store->ReadString("n"), "now a string");
    store->PutString("date", "not a date");
    EXPECT_FALSE(store->ReadDateTime("date"));
}

TEST_F(SaveStoreTest, NotANumberIsRefusedAndTheOldValueKept) {
    LogCapture capture;
    auto store = SaveStore::OpenInMemory();
    store->PutFloat("volume", 0.75f);
    // The refused write must leave 0.75 in place and log an error. Infinity, below, is accepted
    // and comes back unchanged.
    store->PutFloat("volume", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store->ReadFloat("volume"), 0.75f);
    EXPECT_FALSE(capture.Texts(LogLevel::Error).empty());
    store->PutFloat("far", std::numeric_limits<float>::infinity());
    EXPECT_EQ(store->ReadFloat("far"), std::numeric_limits<float>::infinity());
}

TEST_F(SaveStoreTest, KeysWithQuotesAndSqlAreStoredAsData) {
    // The key with a zero byte needs its length, 10, given explicitly; without it the string would
    // end at the zero byte and equal the last key, "nul".
    const std::vector<std::string> keys = {
        "'; DROP TABLE entries; --",
        "\" OR 1=1 --",
        "a'b\"c",
        "%",
        "_",
        "key with spaces",
        "",
        "ключ",
        std::string("nul\0inside", 10),
        "nul",
    };
    auto store = SaveStore::Open(File(), kNow);
    // Stores the index as the value. If two keys were treated as one, the later write would
    // replace the earlier and the loop below would name the key that reads wrong.
    for (std::size_t i = 0; i < keys.size(); ++i) store->PutInt(keys[i], static_cast<int>(i));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->ReadInt(keys[i]), static_cast<int>(i)) << "key #" << i;
    }
    // A wildcard key deletes only itself.
    store->Delete("%");
    EXPECT_FALSE(store->Has("%"));
    EXPECT_TRUE(store->Has("_"));
    EXPECT_TRUE(store->Has("key with spaces"));
    store.reset();

    auto reopened = SaveStore::Open(File(), kNow);
    EXPECT_EQ(reopened->ReadInt("'; DROP TABLE entries; --"), 0);
    // Index 9 is the plain "nul"; reading 8 would mean it was mixed up with the key that goes on
    // after the zero byte.
    EXPECT_EQ(reopened->ReadInt("nul"), 9);
    reopened->DeleteAll();
    for (const std::string& key : keys) EXPECT_FALSE(reopened->Has(key));
}

TEST_F(SaveStoreTest, BatchWritesAreVisibleAtOnceAndCommittedTogether) {
    auto store = SaveStore::Open(File(), kNow);
    store->PutInt("gold", 1);
    store->BeginBatch();
    store->PutInt("gold", 2);
    store->PutString("name", "pilot");
    // Deleting a key that does not exist must not break the open batch.
    store->Delete("missing");
    EXPECT_EQ(store->ReadInt("gold"), 2);
    EXPECT_EQ(store->ReadString("name"), "pilot");

    // Another connection sees only what is committed.
    auto reader = SaveStore::Open(File(), kNow);
    // `gold` was committed as 1 before the batch; the 2 is still pending and visible only through
    // `store`.
    EXPECT_EQ(reader->ReadInt("gold"), 1);
    EXPECT_FALSE(reader->Has("name"));

    store->BeginBatch();  // nested: the outer commit is the one that counts
    store->PutInt("gems", 5);
    // Closes the inner level only. The outer batch stays open, so `gems` is not yet visible to
    // `reader`.
    store->CommitBatch();
    EXPECT_TRUE(store->InBatch());
    EXPECT_FALSE(reader->Has("gems"));

    store->CommitBatch();
    EXPECT_FALSE(store->InBatch());
    // The outer commit publishes the writes of both levels at once, and `reader` sees them without
    // being opened again.
    EXPECT_EQ(reader->ReadInt("gold"), 2);
    EXPECT_EQ(reader->ReadString("name"), "pilot");
    EXPECT_EQ(reader->ReadInt("gems"), 5);
}

TEST_F(SaveStoreTest, AStoreClosedWithoutCommitBatchLosesTheWholeBatch) {
    LogCapture capture;
    {
        auto store = SaveStore::Open(File(), kNow);
        // Written outside a batch, so it is committed on its own and survives the loss of what
        // follows.
        store->PutInt("gold", 1);
        store->BeginBatch();
        store->PutInt("gold", 2);
        store->PutInt("gems", 3);
    }
    // Dropping an open batch is not silent: closing the store logs a warning.
    EXPECT_FALSE(capture.Texts(LogLevel::Warning).empty());
    auto store = SaveStore::Open(File(), kNow);
    EXPECT_EQ(store->ReadInt("gold"), 1);
    EXPECT_FALSE(store->Has("gems"));
}

TEST_F(SaveStoreTest, CommitWithoutBeginIsOnlyAWarning) {
    LogCapture capture;
    auto store = SaveStore::OpenInMemory();
    store->CommitBatch();
    // A stray commit must leave the store usable, so a normal write follows it.
    store->PutInt("x", 1);
    EXPECT_EQ(store->ReadInt("x"), 1);
    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              std::vector<std::string>{"save store: CommitBatch without BeginBatch"});
}

// Shared checks for a store that was set aside. The capture has to be created just before the
// `Open` under test, because exactly one error is expected in it. `asideName` is a full path, and
// `originalBytes` is the file as it was before opening.
void ExpectSetAside(const SaveStore& store, const std::filesystem::path& file,
                    const std::string& asideName, const std::string& originalBytes,
                    const LogCapture& capture) {
    const SaveStoreOpenReport& report = store.OpenReport();
    EXPECT_TRUE(report.DamagedStoreSetAside());
    EXPECT_EQ(report.setAsideAs, asideName);
    EXPECT_FALSE(report.problem.empty());
    // The file has to be renamed as it is: opening must not have changed a single byte of it.
    EXPECT_EQ(testing::ReadBytes(asideName), originalBytes);
    const std::vector<std::string> errors = capture.Texts(LogLevel::Error);
    // Stops here because `errors[0]` is read next. A fatal failure leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(asideName), std::string::npos) << errors[0];
}

TEST_F(SaveStoreTest, RandomBytesAreReportedAndSetAsideUntouched) {
    const std::string garbage = RandomBytes(20'000, 7);
    testing::WriteBytes(File(), garbage);
    LogCapture capture;

    auto store = SaveStore::Open(File(), kNow);
    ExpectSetAside(*store, File(), AsideName(), garbage, capture);

    store->PutString("fresh", "start");
    // Closes the replacement store so that the next `Open` shows it is sound on disk and is not
    // set aside in turn.
    store.reset();
    auto reopened = SaveStore::Open(File(), kNow);
    EXPECT_EQ(reopened->OpenReport().result, SaveStoreOpenResult::Opened);
    EXPECT_EQ(reopened->ReadString("fresh"), "start");
    // The later writes and the second opening must not touch the file that was set aside.
    EXPECT_EQ(testing::ReadBytes(AsideName()), garbage);
}

TEST_F(SaveStoreTest, ACorruptedPageIsFoundBySetAsideAndNotOverwritten) {
    {
        auto store = SaveStore::Open(File(), kNow);
        // One batch turns 400 writes into a single commit.
        store->BeginBatch();
        for (int i = 0; i < 400; ++i)
            store->PutString("key" + std::to_string(i), std::string(300, 'v'));
        store->CommitBatch();
    }
    // The last connection checkpoints the log into the file on close, so the pages are there.
    std::string bytes = testing::ReadBytes(File());
    // The values alone take 400 * 300 = 120,000 bytes, about 29 pages of 4096, so the page
    // replaced below lies well inside the file.
    ASSERT_GT(bytes.size(), 4u * 4096);
    const std::string noise = RandomBytes(4096, 11);
    // SQLite counts pages from 1, so page 3 starts at 2 * 4096 = 8192. The header on page 1 stays
    // intact, so the damage cannot be found by looking at the start of the file.
    bytes.replace(2 * 4096, 4096, noise);  // page 3: inside the entries table
    testing::WriteBytes(File(), bytes);

    LogCapture capture;
    auto store = SaveStore::Open(File(), kNow);
    ExpectSetAside(*store, File(), AsideName(), bytes, capture);
    // The replacement starts empty; entries from undamaged pages are not carried over.
    EXPECT_FALSE(store->Has("key1"));
    store->PutInt("after", 1);
    EXPECT_EQ(store->ReadInt("after"), 1);
}

// Page numbers of the frames in a write-ahead log (32-byte header, then per frame a 24-byte
// header starting with the page number, then the page).
std::set<std::uint32_t> PagesInLog(const std::string& log, std::size_t pageSize) {
    std::set<std::uint32_t> pages;
    // With a page size of 4096 the frames start at 32, 4152, 8272 and so on. A cut-off frame at
    // the end is skipped, so no byte is read past the log.
    for (std::size_t at = 32; at + 24 + pageSize <= log.size(); at += 24 + pageSize) {
        // Goes through unsigned char, since a plain char may be negative and would then fill the
        // upper bits of the page number.
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(log[at + i]); };
        // The number is stored with its highest byte first: 0, 0, 1, 2 gives 258.
        pages.insert(byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
    }
    return pages;
}

TEST_F(SaveStoreTest, ADamagedStoreKeepsItsWriteAheadLogAndNeitherIsWritten) {
    {
        auto store = SaveStore::Open(File(), kNow);
        store->BeginBatch();
        for (int i = 0; i < 400; ++i)
            store->PutString("key" + std::to_string(i), std::string(300, 'v'));
        store->CommitBatch();
    }
    // What a crash leaves behind: the file plus a log of later commits not yet folded into it.
    std::string bytes, log;
    {
        auto store = SaveStore::Open(File(), kNow);
        store->PutString("key7", "changed after the checkpoint");
        // Both files are read while the store is still open. Closing it would fold the log into
        // the file and remove it, and the state after a crash would be lost.
        bytes = testing::ReadBytes(File());
        log = testing::ReadBytes(File().string() + "-wal");
    }
    ASSERT_FALSE(log.empty());
    const std::set<std::uint32_t> logged = PagesInLog(log, 4096);
    // SQLite prefers a page from the log to the same page in the file, so damage to a logged page
    // would stay hidden. If the log holds pages 3 and 4, the victim becomes 5.
    std::uint32_t victim = 3;
    while (logged.count(victim)) ++victim;  // a page the log would not repair
    // Makes sure that the victim lies inside the file with at least one more page after it.
    ASSERT_LT((victim + 1) * 4096, bytes.size());
    // Pages count from 1, so page 5 would start at 4 * 4096 = 16384.
    bytes.replace((victim - 1) * 4096, 4096, RandomBytes(4096, 5));
    testing::WriteBytes(File(), bytes);
    // Put back after the store is closed, or its closing would have changed both files again.
    testing::WriteBytes(File().string() + "-wal", log);

    LogCapture capture;
    auto store = SaveStore::Open(File(), kNow);
    ExpectSetAside(*store, File(), AsideName(), bytes, capture);
    // The log holds commits that the file does not have yet, so it has to move along under the
    // matching name.
    EXPECT_EQ(testing::ReadBytes(AsideName() + "-wal"), log);
    EXPECT_FALSE(store->Has("key7"));  // the new store did not pick up the old log
}

TEST_F(SaveStoreTest, AnotherProgramsDatabaseIsNotTakenOver) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    // Uses the table name `entries` with other columns, so finding a table of that name is not
    // enough to accept a file as a save store.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE entries(x); INSERT INTO entries VALUES(42);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Closed before the bytes are read, so the file is complete and no longer held open.
    sqlite3_close(db);
    const std::string original = testing::ReadBytes(File());

    LogCapture capture;
    auto store = SaveStore::Open(File(), kNow);
    ExpectSetAside(*store, File(), AsideName(), original, capture);
}

TEST_F(SaveStoreTest, TwoDamagedFilesInOneSecondKeepBoth) {
    const std::string first = RandomBytes(5000, 1);
    const std::string second = RandomBytes(5000, 2);
    LogCapture capture;
    testing::WriteBytes(File(), first);
    // Sets the first file aside and leaves a new store in its place, which the next line
    // overwrites with other garbage.
    SaveStore::Open(File(), kNow).reset();
    testing::WriteBytes(File(), second);
    auto store = SaveStore::Open(File(), kNow);
    // Both openings use the same time and so want the same name. The number at the end keeps the
    // second from replacing the first.
    EXPECT_EQ(store->OpenReport().setAsideAs, AsideName() + "-2");
    EXPECT_EQ(testing::ReadBytes(AsideName()), first);
    EXPECT_EQ(testing::ReadBytes(AsideName() + "-2"), second);
}

// One header byte promising a newer file format than SQLite knows makes every write (or every
// statement) fail for ever; such a file is damaged, and is set aside like one.
TEST_F(SaveStoreTest, AHeaderThatRefusesWritesIsSetAside) {
    struct Case {
        const char* what;
        std::size_t offset;
        char value;
    };
    // The offsets lie in SQLite's 100-byte file header. Known versions at 18 and 19 are 1 and 2,
    // and 4 is the highest schema format, so 3 and 5 are one too many. Byte 16 is the high byte of
    // the page size: 0x7F00 is 32512, which is not a power of two.
    const Case cases[] = {
        {"write version", 18, 3},  // "attempt to write a readonly database"
        {"read version", 19, 3},
        {"schema format", 47, 5},  // "unsupported file format"
        {"page size", 16, 0x7F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty folder. A file set aside by the case before would hold the
        // expected name, and this one would get "-2".
        std::filesystem::remove_all(Dir());
        std::filesystem::create_directories(Dir());
        {
            auto store = SaveStore::Open(File(), kNow);
            store->PutString("UserData", std::string(5000, 'p'));
        }
        std::string bytes = testing::ReadBytes(File());
        ASSERT_GT(bytes.size(), c.offset);
        // Changes one byte only; the stored entry itself stays whole.
        bytes[c.offset] = c.value;
        testing::WriteBytes(File(), bytes);

        LogCapture capture;
        auto store = SaveStore::Open(File(), kNow);
        ExpectSetAside(*store, File(), AsideName(), bytes, capture);
        // Opening alone proves little here, as a file with such a header may open and fail at the
        // first write, so the replacement is written to and read back.
        store->PutString("fresh", "start");
        store.reset();
        auto reopened = SaveStore::Open(File(), kNow);
        EXPECT_EQ(reopened->OpenReport().result, SaveStoreOpenResult::Opened);
        EXPECT_EQ(reopened->ReadString("fresh"), "start");
    }
}

// Runs `body` in a child process as a user without rights to what root made (nobody), or as
// this user when it is not root, and hands back its exit code: folder and file permissions
// mean nothing to root, so this is where a store this process may not write can be tried.
int RunUnprivileged(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        // The group is changed first, because after giving up root the process may no longer
        // change it. Exit code 100 marks that this step failed, apart from the results of `body`.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        // Ends the child with `_exit`, so it does not run exit handlers or flush output buffers
        // copied from the parent, nor go on with the remaining tests.
        _exit(body());
    }
    int status = 0;
    // -1 covers a failed fork, a failed wait and a child killed by a signal, for instance after an
    // exception that nobody caught.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A store the folder's permissions keep from being written is sound: it must stay where it is,
// and the game runs without saving instead.
TEST_F(SaveStoreTest, AStoreUnwritableByPermissionsIsNotSetAside) {
    struct Case {
        const char* what;
        std::filesystem::perms folder;
        std::filesystem::perms file;
    };
    using std::filesystem::perms;
    // Each case blocks writing in one way only: a folder in which nothing can be created around a
    // writable file, and a read-only file in a writable folder. SQLite needs the folder too, for
    // its log.
    const Case cases[] = {
        {"read-only folder",
         perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
             perms::others_read | perms::others_exec,
         perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
             perms::others_read | perms::others_write},
        {"read-only file", perms::all, perms::owner_read | perms::group_read | perms::others_read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without write permission on the folder, `remove_all` could not delete what is in it,
        // unless run by root.
        std::filesystem::permissions(Dir(), perms::all);
        std::filesystem::remove_all(Dir());
        std::filesystem::create_directories(Dir());
        {
            auto store = SaveStore::Open(File(), kNow);
            store->PutString("UserData", "the profile");
        }
        const std::string bytes = testing::ReadBytes(File());
        std::filesystem::permissions(File(), c.file);
        std::filesystem::permissions(Dir(), c.folder);

        const std::filesystem::path file = File();
        const DateTime now = kNow;
        // The child reports through its exit code, since checks made there would not reach the
        // parent: 0 means that `Open` threw as expected.
        const int outcome = RunUnprivileged([&file, &now] {
            Log::SetStderrEnabled(false);
            try {
                // The store must refuse at opening; finding out at the first write would be too
                // late to switch to running without saving.
                SaveStore::Open(file, now);
                return 1;  // opened: writes would fail later
            } catch (const SaveStoreError&) {
                return 0;
            }
        });
        // Opens the folder again before the checks, so the file can be read and the folder can be
        // removed later.
        std::filesystem::permissions(Dir(), perms::all);
        EXPECT_EQ(outcome, 0) << "1: opened as if writable; other: the child failed";
        // Same bytes under the same name: a missing permission must not be mistaken for damage.
        EXPECT_EQ(testing::ReadBytes(File()), bytes);
        EXPECT_FALSE(std::filesystem::exists(AsideName()));
    }
}

TEST_F(SaveStoreTest, ACopyInMemoryHoldsWhatWasSavedAndWritesNothingBack) {
    {
        auto store = SaveStore::Open(File(), kNow);
        store->PutString("UserData", "the profile");
        store->PutInt("gold", 5);
    }
    auto writer = SaveStore::Open(File(), kNow);
    writer->BeginBatch();  // a copy is taken even while the other copy is writing
    writer->PutInt("gold", 6);

    auto copy = SaveStore::OpenCopyInMemory(File());
    EXPECT_EQ(copy->OpenReport().result, SaveStoreOpenResult::CopyInMemory);
    EXPECT_EQ(copy->ReadString("UserData"), "the profile");
    // The writer's 6 is not committed yet, so the copy holds the last committed value, 5.
    EXPECT_EQ(copy->ReadInt("gold"), 5);
    copy->PutInt("gold", 99);
    copy->PutString("new", "x");
    EXPECT_EQ(copy->ReadInt("gold"), 99);
    writer->CommitBatch();
    writer.reset();
    copy.reset();
    auto reopened = SaveStore::Open(File(), kNow);
    // 6 comes from the writer's commit; 99 would mean that the copy had written back to the file.
    EXPECT_EQ(reopened->ReadInt("gold"), 6);
    EXPECT_FALSE(reopened->Has("new"));

    testing::WriteBytes(Dir() / "garbage.db", RandomBytes(3000, 3));
    // A source that cannot be read gives an empty store that still works, and no exception.
    auto empty = SaveStore::OpenCopyInMemory(Dir() / "garbage.db");
    EXPECT_FALSE(empty->Has("UserData"));
    empty->PutInt("x", 1);
    EXPECT_EQ(empty->ReadInt("x"), 1);
}

TEST_F(SaveStoreTest, StoredBytesAreReadWhateverTheirType) {
    auto store = SaveStore::Open(File(), kNow);
    store->PutString("text", "{\"a\":1}");
    store->PutInt("number", -42);
    store->PutRecord("record", nlohmann::json{{"b", 2}});
    EXPECT_EQ(store->ReadStoredBytes("text"), "{\"a\":1}");
    // A number comes back as its decimal text and a record as compact JSON, so a caller gets bytes
    // without knowing the type.
    EXPECT_EQ(store->ReadStoredBytes("number"), "-42");
    EXPECT_EQ(store->ReadStoredBytes("record"), "{\"b\":2}");
    EXPECT_EQ(store->ReadStoredBytes("missing"), std::nullopt);
}

TEST_F(SaveStoreTest, AStoreThatCannotBeOpenedIsAnErrorNotADamage) {
    std::filesystem::create_directories(File());  // a folder where the file should be
    // A folder in the way says nothing about damaged data, so `Open` throws and leaves it where it
    // is, without renaming it.
    EXPECT_THROW(SaveStore::Open(File(), kNow), SaveStoreError);
    EXPECT_TRUE(std::filesystem::is_directory(File()));
    EXPECT_FALSE(std::filesystem::exists(AsideName()));
}

TEST_F(SaveStoreTest, FacadeWorksInMemoryBeforeAnyStoreIsOpen) {
    // The second argument is what an absent key returns; no store has been opened, so the static
    // calls work on one in memory.
    EXPECT_EQ(SaveStore::GetInt("Vornex_PerkRsc", -1), -1);
    EXPECT_EQ(SaveStore::GetFloat("Vornex_Volume_SFX", 1.0f), 1.0f);
    EXPECT_EQ(SaveStore::GetString("UserData", "none"), "none");
    EXPECT_EQ(SaveStore::GetDateTime("DailyGiftDate"), DateTime());
    SaveStore::SetBool("FirstCollect", true);
    SaveStore::SetFloat("Vornex_Volume_SFX", 0.25f);
    SaveStore::SetDateTime("DailyGiftDate", kNow);
    EXPECT_TRUE(SaveStore::GetBool("FirstCollect"));
    // Passes 1.0 as the default again, so reading 0.25 proves that the stored value wins over it.
    EXPECT_EQ(SaveStore::GetFloat("Vornex_Volume_SFX", 1.0f), 0.25f);
    EXPECT_EQ(SaveStore::GetDateTime("DailyGiftDate"), kNow);
    SaveStore::DeleteKey("FirstCollect");
    EXPECT_FALSE(SaveStore::HasKey("FirstCollect"));
    EXPECT_EQ(Services::LastStoreOpenReport().result, SaveStoreOpenResult::InMemory);
    EXPECT_TRUE(std::filesystem::is_empty(Dir()));
}

TEST_F(SaveStoreTest, FacadeWritesGoToTheOpenedFile) {
    Services::SetDataDir(Dir());
    // Folder and clock are set before `OpenStore`: the folder decides where the file is, the clock
    // supplies the time for a file that is set aside.
    Services::Set(std::make_unique<FixedClock>(kNow));
    EXPECT_EQ(Services::OpenStore().result, SaveStoreOpenResult::Created);
    SaveStore::SetRecord("MyAudioVolume", {{"MusicVolume", 1.0}, {"SfxVolume", 0.5}});
    SaveStore::SetString("UserData", "{}");

    // Opens the same file a second time while the hub still has it open. The values are found
    // because a write outside a batch is committed at once.
    auto direct = SaveStore::Open(Dir() / Services::kSaveFileName, kNow);
    nlohmann::json volume;
    ASSERT_TRUE(direct->ReadRecord("MyAudioVolume", volume));
    EXPECT_EQ(volume["SfxVolume"], 0.5);
    EXPECT_EQ(direct->ReadString("UserData"), "{}");
}

TEST_F(SaveStoreTest, HubReportsADamagedStoreItSetAside) {
    Services::SetDataDir(Dir());
    Services::Set(std::make_unique<FixedClock>(kNow));
    testing::WriteBytes(Dir() / Services::kSaveFileName, "definitely not a database file....");
    LogCapture capture;
    const SaveStoreOpenReport& report = Services::OpenStore();
    EXPECT_TRUE(report.DamagedStoreSetAside());
    EXPECT_TRUE(Services::LastStoreOpenReport().DamagedStoreSetAside());
    // `AsideName` is built on "save.db", so this also checks that `Services::kSaveFileName` has
    // that name and that the hub passes its own clock's time on.
    EXPECT_EQ(report.setAsideAs, AsideName());
    SaveStore::SetInt("x", 1);
    EXPECT_EQ(SaveStore::GetInt("x"), 1);
}

TEST_F(SaveStoreTest, HubFallsBackToMemoryWhenNoFileCanBeOpened) {
    Services::SetDataDir(Dir());
    // A folder under the name of the save file makes `SaveStore::Open` throw. The hub has to turn
    // that into a store in memory, with the reason in `problem`.
    std::filesystem::create_directories(Dir() / Services::kSaveFileName);
    LogCapture capture;
    const SaveStoreOpenReport& report = Services::OpenStore();
    EXPECT_EQ(report.result, SaveStoreOpenResult::InMemory);
    EXPECT_FALSE(report.problem.empty());
    // The failure is logged once, not a second time for the fallback.
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
    // The game must be able to go on, so writes and reads still work, although nothing will
    // outlast the process.
    SaveStore::SetInt("x", 1);
    EXPECT_EQ(SaveStore::GetInt("x"), 1);
}

}  // namespace
}  // namespace engine

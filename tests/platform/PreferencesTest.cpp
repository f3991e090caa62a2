/*
 * Runs the in-memory and the SQLite preference stores through one shared set of rules, then puts
 * the SQLite store through killed processes, competing connections, damaged or foreign files and
 * read-only places. The fixture gives each test a fresh temporary folder, a path inside it and a
 * log; tests put a file at the path, open it and then check the stored entries, the log lines and
 * any copies set aside. Looping tests rebuild the folder or use a subfolder per case, so that one
 * case's files do not reach the next. Closing a store before opening it again is what proves that
 * a value came from the file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/prefs/KeepAside.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/PreferencesPath.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/services/Log.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, int32_t>>;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// Pasted into SQL text, the quote in this key would end the string and the rest would drop the
// table; as plain data it is a key like the others.
const std::string kInjection = "Face'; DROP TABLE preferences; --";

// A file that cannot be opened reads as an empty string, so callers that care about absence test
// for existence separately.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs fixed SQL of the test's own on a database file, outside the code under test.
void RawSql(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs the statements of the string in turn and stops at the first error. The
    // message it allocates must go back through sqlite3_free, which accepts null when there was no
    // error.
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

// Drops to an unprivileged user while alive when the test runs as root, because root writes
// through read-only modes; does nothing for an ordinary user.
class Unprivileged {
  public:
    Unprivileged() {
        if (geteuid() != 0) return;
        // The group goes first: once the effective user is no longer root, the process may not
        // change its group. Only the effective ids change, so root can be taken back later.
        switched_ = setegid(65534) == 0 && seteuid(65534) == 0;
        failed_ = !switched_;
    }
    ~Unprivileged() {
        if (!switched_) return;
        // Root comes back before the group, the reverse of the constructor, because setting the
        // group needs root. Going on with the wrong user would distort the tests that follow, so a
        // failure ends the process.
        if (seteuid(0) != 0 || setegid(0) != 0) std::abort();
    }
    bool Failed() const { return failed_; }

  private:
    bool switched_ = false;
    // Set when the process is root but could not switch; an ordinary user leaves both flags false,
    // and the test goes ahead.
    bool failed_ = false;
};

// The members are public because the case tables hold lambdas that receive the fixture by
// reference and call its helpers from outside the class.
class PreferencesTest : public ::testing::Test {
  public:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string of its own,
        // and it creates the folder open to the owner alone.
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Reachable by the unprivileged user of the read-only cases.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        // Only the name is chosen here; no file exists until a test or a store creates one.
        path = (dir / "preferences.db").string();
    }
    // An ordinary user cannot delete entries from a folder without write permission, so the
    // folders left read-only by a test get their modes back before the removal.
    void TearDown() override {
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all);
        fs::remove_all(dir);
    }

    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().find(".broken-") != std::string::npos)
                found.push_back(entry.path());
        // Directory iteration has no defined order; sorting makes the result repeatable.
        std::sort(found.begin(), found.end());
        return found;
    }

    // Reads the path at the time of the call, so a test may point it elsewhere first. The store
    // closes when the returned pointer is destroyed.
    std::unique_ptr<IPreferences> Open() { return OpenPreferences(path, log); }

    // A store of ours holding `values`, closed again.
    void MakeStore(const Entries& values) {
        // A separate log keeps the lines of the preparation out of the one that the test examines.
        MemoryLog quiet;
        auto store = OpenPreferences(path, quiet);
        for (const auto& [key, value] : values)
            store->SetInt(key, value);
        // A fallback store in memory would accept the values as well but leave no file, and the
        // test would then start from nothing.
        ASSERT_TRUE(store->Persistent());
    }

    // Enough rows to fill several pages, so cutting or damaging the file hits the table.
    void MakeStoreOf500Keys() {
        MakeStore({});
        // A recursive query generates key1 to key500 with the values 1 to 500 in a single
        // statement, instead of 500 separate writes through the store.
        RawSql(path,
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
               " INSERT INTO preferences SELECT 'key' || i, i FROM n;");
    }

    fs::path dir;
    std::string path;
    // Gathers lines for the whole test. Loops call TakeNew() to drain it between cases, while
    // Lines() leaves the contents in place.
    MemoryLog log;
};

// The rules every store keeps: absence reads 0, the last write wins, keys match byte for byte
// and are never SQL, and Written() lists keys in byte order.
void CheckStoreRules(IPreferences& store) {
    // The store must be empty on entry. The entries written below stay in it, and the reopening
    // test relies on that.
    EXPECT_EQ(store.GetInt("coins"), 0);
    EXPECT_TRUE(store.Written().empty());

    store.SetInt("coins", 5);
    store.SetInt("coins", -7);
    store.SetInt("Face", 1);
    store.SetInt(kInjection, 9);
    // A default string_view has a null data pointer, which SQLite would bind as NULL rather than
    // as empty text. It must name the same key as "" does below.
    store.SetInt(std::string_view{}, 3);
    store.SetInt("min", kMin);
    store.SetInt("max", kMax);

    EXPECT_EQ(store.GetInt("coins"), -7);
    EXPECT_EQ(store.GetInt("Face"), 1);
    // Near misses: other letter case, a trailing space or newline, a prefix, and a prefix of the
    // injection key. None of them was written, so each reads 0.
    for (const char* near : {"face", "FACE", "Face ", "Face'", "coin", "coins\n"})
        EXPECT_EQ(store.GetInt(near), 0) << near;
    EXPECT_EQ(store.GetInt(kInjection), 9);
    EXPECT_EQ(store.GetInt(""), 3);
    // Capitals sort before small letters in byte order, so Face comes before coins, and the empty
    // key comes first. Two writes to coins leave one entry.
    const Entries expected = {{"", 3},       {"Face", 1},   {kInjection, 9},
                              {"coins", -7}, {"max", kMax}, {"min", kMin}};
    EXPECT_EQ(store.Written(), expected);

    // Additions are one step and saturate at the limits instead of wrapping.
    struct Case {
        int32_t start;
        int64_t delta;
        int32_t sum;
    };
    // kMax - 8 plus 18 would be 10 above the limit and stops at kMax. Adding INT64_MAX to kMax
    // overflows even 64 bits, so widening the sum is not enough. The last case, -3 + kMax, crosses
    // zero and stays in range.
    for (const Case& c : {Case{0, 500, 500}, Case{120, -20, 100}, Case{kMax - 8, 18, kMax},
                          Case{kMin + 1, -5, kMin}, Case{kMax, INT64_MAX, kMax},
                          Case{kMin, INT64_MIN, kMin}, Case{-3, kMax, kMax - 3}}) {
        store.SetInt("sum", c.start);
        EXPECT_EQ(store.AddInt("sum", c.delta), c.sum) << c.start << " + " << c.delta;
        EXPECT_EQ(store.GetInt("sum"), c.sum);
    }
    EXPECT_EQ(store.AddInt("never", 7), 7) << "an absent key adds to 0";
}

TEST_F(PreferencesTest, MemoryStoreKeepsTheRulesAndDoesNotPersist) {
    MemoryPreferences store;
    CheckStoreRules(store);
    EXPECT_FALSE(store.Persistent());
}

TEST_F(PreferencesTest, SqliteStoreKeepsTheRulesAndTheSameEntriesAfterReopening) {
    Entries written;
    {
        auto store = Open();
        EXPECT_TRUE(store->Persistent());
        CheckStoreRules(*store);
        // Taken before the scope closes the store, so the reopened one has nothing but the file to
        // match it with.
        written = store->Written();
    }
    auto reopened = Open();
    EXPECT_TRUE(reopened->Persistent());
    EXPECT_EQ(reopened->Written(), written);
    EXPECT_EQ(reopened->GetInt(kInjection), 9);
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(PreferencesTest, MissingFoldersAreCreated) {
    path = (dir / "a" / "b" / "preferences.db").string();
    // The folders a and b do not exist yet. The temporary store closes at the end of the
    // statement, so the next line reads the value back from the file.
    Open()->SetInt("coins", 4);
    EXPECT_EQ(Open()->GetInt("coins"), 4);
    EXPECT_TRUE(log.Lines().empty());
}

// SIGKILL cannot be caught and runs no destructors, so the child gets no chance to flush or close.
// What the parent finds is what each SetInt had already handed to the file by the time it
// returned.
TEST_F(PreferencesTest, AWriteSurvivesTheProcessBeingKilledRightAfterItReturns) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        MemoryLog childLog;
        auto store = OpenPreferences(path, childLog);
        store->SetInt("sound", 1);
        store->SetInt("coins", 1234);
        raise(SIGKILL);
        // Reached only if raise fails. _exit keeps the child from going on into the rest of the
        // test program, and the check on the signal below would then fail.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    auto store = Open();
    EXPECT_EQ(store->Written(), (Entries{{"coins", 1234}, {"sound", 1}}));
    EXPECT_TRUE(log.Lines().empty());
}

// Two writers, each on its own keys and reading its own writes back, and a third thread
// listing everything meanwhile.
void WriteFromTwoThreads(IPreferences& store) {
    constexpr int kWrites = 1000;
    auto writer = [&store](const std::string& prefix) {
        // The prefix keeps the two writers' keys apart (a0 to a999, b0 to b999), so each can
        // expect its own value back at once. The value follows from the number in the key, which
        // lets ExpectBothWritersKeys check it later.
        for (int i = 0; i < kWrites; ++i) {
            const std::string key = prefix + std::to_string(i);
            store.SetInt(key, i * 3 + 1);
            // A failed ASSERT here returns from the lambda and so ends this writer alone; the
            // joins still complete.
            ASSERT_EQ(store.GetInt(key), i * 3 + 1) << key;
        }
    };
    std::atomic<bool> done = false;
    std::thread lister([&] {
        while (!done) {
            const Entries listed = store.Written();
            ASSERT_TRUE(std::is_sorted(listed.begin(), listed.end()));
        }
    });
    std::thread a(writer, "a");
    std::thread b(writer, "b");
    a.join();
    b.join();
    // Set after both writers have finished, so listings overlap the writing throughout. The
    // threads hold references to locals and must be joined before this function returns.
    done = true;
    lister.join();
}

// Two prefixes with 1000 keys each make 2000 entries. The expected value is worked out from the
// key: b42 gives 42 * 3 + 1 = 127.
void ExpectBothWritersKeys(IPreferences& store) {
    const Entries all = store.Written();
    ASSERT_EQ(all.size(), 2000u);
    for (const auto& [key, value] : all)
        EXPECT_EQ(value, std::stoi(key.substr(1)) * 3 + 1) << key;
}

TEST_F(PreferencesTest, TwoThreadsWritingAndReadingAtOnceLoseNothing) {
    MemoryPreferences memory;
    WriteFromTwoThreads(memory);
    ExpectBothWritersKeys(memory);

    // The temporary store lives until the call returns, after its threads are joined, and closes
    // then; the next line reads a newly opened one.
    WriteFromTwoThreads(*Open());
    ExpectBothWritersKeys(*Open());
    EXPECT_TRUE(log.Lines().empty());
}

// What another process on the file does: hold a transaction open for a moment.
TEST_F(PreferencesTest, AWriteWaitsForAnotherConnectionsTransactionInsteadOfFailing) {
    using namespace std::chrono;
    constexpr milliseconds kHeld{300};
    // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN takes none until the SELECT,
    // which then holds a shared lock until COMMIT; with a rollback journal that lock keeps another
    // connection from committing.
    const struct {
        const char* name;
        const char* transaction;
    } cases[] = {
        {"writing", "BEGIN IMMEDIATE; INSERT INTO preferences VALUES('other', 1);"},
        {"reading", "BEGIN; SELECT count(*) FROM preferences;"},
    };
    MakeStore({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened before the other transaction begins, so the wait measured below belongs to SetInt
        // and not to the opening.
        auto store = Open();
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        // As another copy of the game waits: its commit may meet the lock our write is polling.
        sqlite3_busy_timeout(other, 5000);
        ASSERT_EQ(sqlite3_exec(other, c.transaction, nullptr, nullptr, nullptr), SQLITE_OK);
        // Written by the releasing thread and read only after join, so it needs no lock of its
        // own.
        int committed = SQLITE_ERROR;
        std::thread release([&] {
            std::this_thread::sleep_for(kHeld);
            committed = sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        // The releasing thread may already be asleep when the clock starts, so the measured wait
        // can fall short of 300 ms. The check below therefore asks for half of it, 150 ms.
        const auto start = steady_clock::now();
        store->SetInt(c.name, 2);
        const auto waited = steady_clock::now() - start;
        release.join();
        sqlite3_close(other);

        EXPECT_EQ(committed, SQLITE_OK);
        EXPECT_GE(waited, kHeld / 2);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        EXPECT_EQ(Open()->GetInt(c.name), 2);
    }
    // Committed by the writing case, so the store's wait did not cost the other connection its
    // row.
    EXPECT_EQ(Open()->GetInt("other"), 1);
}

// A copy of the game that keeps the write lock through the whole open (saving in a tight loop
// looks like this to the one starting) must not push the new copy onto a store in memory.
TEST_F(PreferencesTest, OpeningWhileAnotherConnectionHoldsTheWriteLockStillKeepsTheFile) {
    MakeStore({{"Coins", 5}});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The lock is released on this same thread after Open() returns, so the opening cannot get
    // through by waiting for it; it has to succeed while the lock is held.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE preferences SET value = 6;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    auto store = Open();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(store->Persistent());
    // The store was opened while 5 was the committed value, and 6 was committed afterwards. The
    // answer 7 shows that the addition starts from the file's current value, not from the one seen
    // at opening.
    EXPECT_EQ(store->AddInt("Coins", 1), 7);
    EXPECT_EQ(Open()->GetInt("Coins"), 7);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

// make leaves an unusable file at the fixture's path. It gets the fixture as an argument, so the
// lambdas need no captures and one table type serves two tests.
struct BrokenCase {
    const char* name;
    std::function<void(PreferencesTest&)> make;
};

TEST_F(PreferencesTest, AnUnusableFileIsKeptAsideAndAFreshStoreTakesItsPlace) {
    const BrokenCase cases[] = {
        {"garbage bytes",
         [](PreferencesTest& t) {
             std::string text;
             while (text.size() < 8192)
                 text += "these bytes are not a database at all\n";
             WriteFile(t.path, text);
         }},
        {"a truncated store",
         [](PreferencesTest& t) {
             t.MakeStoreOf500Keys();
             // The header at the front survives and still marks the file as a store of ours, but
             // pages it refers to are gone.
             fs::resize_file(t.path, fs::file_size(t.path) / 2);
         }},
        {"a store with a damaged page",
         [](PreferencesTest& t) {
             t.MakeStoreOf500Keys();
             std::string bytes = ReadFile(t.path);
             // 600 bytes in the middle are overwritten while the size and the header stay as they
             // were, so neither of those reveals the damage.
             for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 600; ++i)
                 bytes[i] = '\x5a';
             WriteFile(t.path, bytes);
         }},
        {"a store whose list of free pages is damaged (only the quick check sees it)",
         [](PreferencesTest& t) {
             t.MakeStoreOf500Keys();
             // Deleting the rows gives the table's pages back to the file's free list, so that
             // there is a list to damage.
             RawSql(t.path, "DELETE FROM preferences;");
             std::string bytes = ReadFile(t.path);
             // Bytes 32 to 35 of an SQLite header hold that page number with the high byte first:
             // 0x0fa0 is 4000, far past the end of this small file. The explicit length is needed
             // because the literal begins with zero bytes.
             bytes.replace(32, 4, std::string("\0\0\x0f\xa0", 4));  // first free page: 4000
             WriteFile(t.path, bytes);
         }},
        {"another program's database",
         [](PreferencesTest& t) {
             RawSql(t.path,
                    "CREATE TABLE scores(name TEXT, points INTEGER);"
                    "INSERT INTO scores VALUES('someone', 12);");
         }},
        {"our table under another application id",
         [](PreferencesTest& t) {
             // The table and the version are set up by hand, so the application id is what marks
             // this file as someone else's.
             RawSql(t.path,
                    "PRAGMA application_id = 7; PRAGMA user_version = 1;"
                    "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL,"
                    " value INTEGER NOT NULL) WITHOUT ROWID;");
         }},
        {"our marks on another schema",
         [](PreferencesTest& t) {
             // The marks and the table are ours, but the trigger would empty the table after each
             // insert, so the rest of the schema has to be compared too.
             t.MakeStore({{"coins", 3}});
             RawSql(t.path,
                    "CREATE TABLE extra(x); CREATE TRIGGER wipe AFTER INSERT ON "
                    "preferences BEGIN DELETE FROM preferences; END;");
         }},
        {"a key column that ignores letter case",
         [](PreferencesTest& t) {
             // With NOCASE, Face and face would be one key, against the rule that keys match byte
             // for byte.
             t.MakeStore({});
             RawSql(t.path,
                    "DROP TABLE preferences; CREATE TABLE preferences(key TEXT COLLATE NOCASE"
                    " PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;");
         }},
        {"a primary key that ignores letter case",
         [](PreferencesTest& t) {
             // Here the column itself compares bytes and the collation sits on the primary key
             // alone, so looking at the column's collation does not reveal it.
             t.MakeStore({});
             RawSql(t.path,
                    "DROP TABLE preferences; CREATE TABLE preferences(key TEXT NOT NULL,"
                    " value INTEGER NOT NULL, PRIMARY KEY(key COLLATE NOCASE)) WITHOUT ROWID;");
         }},
        {"a single byte", [](PreferencesTest& t) { WriteFile(t.path, "x"); }},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp() makes a new folder and a new path, so copies set aside by the previous case are
        // not counted in this one.
        fs::remove_all(dir);
        SetUp();
        log.TakeNew();
        c.make(*this);
        // Read after the file is made and compared with the copy later: the file has to be moved
        // as it is, without a byte changed by the attempt to open it.
        const std::string before = ReadFile(path);

        {
            auto store = Open();
            EXPECT_TRUE(store->Persistent());
            EXPECT_TRUE(store->Written().empty());
            store->SetInt("coins", 8);
        }
        const std::vector<fs::path> aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), before);

        const std::vector<LogLine> lines = log.TakeNew();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        // The copy's path begins with the store's own path, so a bare search would be satisfied by
        // the copy's name. The space after it asks for the store's path on its own.
        EXPECT_NE(lines[0].text.find(path + " "), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(aside[0].string()), std::string::npos) << lines[0].text;
        EXPECT_EQ(lines[0].text.find('\n'), std::string::npos) << lines[0].text;

        // The replacement must be accepted as it stands: a second opening keeps its value, logs
        // nothing and sets nothing more aside.
        auto reopened = Open();
        EXPECT_EQ(reopened->Written(), (Entries{{"coins", 8}}));
        EXPECT_TRUE(log.TakeNew().empty());
        EXPECT_EQ(AsideFiles().size(), 1u);
    }
}

TEST_F(PreferencesTest, KeepingAsideNeverReplacesAnEarlierCopyAndMovesTheSideFiles) {
    using namespace std::chrono;
    const system_clock::time_point when = sys_days{year{2026} / 12 / 23} + 5h + 15min + 7s;
    // The stamp is the UTC time of the moment passed in, 5 h 15 min 7 s becoming 051507, so the
    // expected name does not depend on the machine's time zone.
    const std::string base = path + ".broken-20261223-051507";

    WriteFile(path, "first");
    // SQLite finds a journal by the database's name, so one left behind would be taken for the
    // journal of the fresh store at the same path.
    WriteFile(path + "-journal", "first journal");
    const AsideResult first = KeepAside(path, when);
    WriteFile(path, "second");
    const AsideResult second = KeepAside(path, when);
    // The name ending in -3 is itself free, but a copy placed there would be paired with this side
    // file. The third copy has to skip to -4, although nothing but the side file is in the way.
    WriteFile(base + "-3-wal", "a stranger's file");
    WriteFile(path, "third");
    const AsideResult third = KeepAside(path, when);

    EXPECT_EQ(first.asidePath, base);
    EXPECT_EQ(second.asidePath, base + "-2");
    EXPECT_EQ(third.asidePath, base + "-4");
    // The joined text is empty exactly when all three errors are.
    EXPECT_EQ(first.error + second.error + third.error, "");
    EXPECT_EQ(ReadFile(base), "first");
    EXPECT_EQ(ReadFile(base + "-journal"), "first journal");
    EXPECT_EQ(ReadFile(base + "-2"), "second");
    EXPECT_EQ(ReadFile(base + "-3-wal"), "a stranger's file");
    EXPECT_EQ(ReadFile(base + "-4"), "third");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + "-journal"));
}

// Checks the fallback store: it starts with the seeded entries, takes writes, and has logged one
// error in all. The log must hold nothing from earlier steps. The last argument is simply text the
// error has to contain, so one caller passes a phrase instead of a path.
void ExpectInMemory(IPreferences& store, const Entries& seeded, const MemoryLog& log,
                    const std::string& path) {
    EXPECT_FALSE(store.Persistent());
    EXPECT_EQ(store.Written(), seeded);
    store.SetInt("coins", 11);
    EXPECT_EQ(store.GetInt("coins"), 11);
    // Read after the write above, so a line logged for that write would show up as a second one.
    const std::vector<LogLine> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find(path), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("in memory"), std::string::npos) << lines[0].text;
}

TEST_F(PreferencesTest, AFolderThatCannotBeCreatedGivesAStoreInMemory) {
    // A regular file stands where a folder is needed. Unlike read-only modes, this stops root as
    // well.
    WriteFile(dir / "file.txt", "a file, not a folder");
    path = (dir / "file.txt" / "preferences.db").string();
    auto store = Open();
    ExpectInMemory(*store, {}, log, path);
    EXPECT_EQ(ReadFile(dir / "file.txt"), "a file, not a folder");
}

std::string NoHome() {
    return {};
}
// The lambda that returns the default place captures nothing, so the test hands it the value
// through this static.
std::string& DefaultPlace() {
    static std::string place;
    return place;
}

TEST_F(PreferencesTest, ThePlayersStoreIsTheChosenFileElseTheDefaultPlaceElseMemorySaidOnce) {
    DefaultPlace() = (dir / "home" / "preferences.db").string();
    {
        MemoryLog quiet;
        // An empty choice falls back to the default place. The next call names a file and has no
        // default place at all, and still gets a store on disk.
        EXPECT_TRUE(OpenPlayerPreferences("", quiet, [] { return DefaultPlace(); })->Persistent());
        EXPECT_TRUE(fs::exists(DefaultPlace()));
        EXPECT_TRUE(OpenPlayerPreferences(path, quiet, NoHome)->Persistent());
        EXPECT_TRUE(fs::exists(path));
        EXPECT_TRUE(quiet.Lines().empty());
    }
    // With neither a chosen file nor a default place, the store stays in memory. The fixture's log
    // is still unused here, as ExpectInMemory needs.
    auto store = OpenPlayerPreferences("", log, NoHome);
    ExpectInMemory(*store, {}, log, "no home folder");
}

TEST_F(PreferencesTest, AReadOnlyLocationGivesAStoreInMemorySeededFromTheFile) {
    const Entries saved = {{"coins", 40}, {"face", 2}};
    struct Case {
        const char* name;
        bool store;              // a store of ours is there already
        fs::perms folder, file;  // the modes the location is left with
    };
    // Without write permission a folder can still be entered and listed, but no file can be
    // created, renamed or removed in it.
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec |
                               fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    const fs::perms everyoneWrites = fs::perms::all;
    const fs::perms fileReadOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // A writable file in a read-only folder is a case of its own because SQLite has to create its
    // journal beside the database. The first case's file mode is not applied, as there is no file.
    const Case cases[] = {
        {"read-only folder, no store", false, readOnly, fs::perms::none},
        {"read-only folder around a store", true, readOnly, fileReadOnly},
        {"read-only folder around a writable store", true, readOnly, everyoneWrites},
        {"read-only store in a writable folder", true, everyoneWrites, fileReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        fs::create_directory(folder);
        path = (folder / "preferences.db").string();
        if (c.store) {
            // The store is made while the folder is still writable; the modes are tightened only
            // afterwards.
            MakeStore(saved);
            fs::permissions(path, c.file);
        }
        fs::permissions(folder, c.folder);
        const std::string before = c.store ? ReadFile(path) : "";
        log.TakeNew();
        {
            // Declared first in this block and so destroyed last: the store opens and closes as
            // the unprivileged user, and the checks after the block run with the original rights.
            Unprivileged user;
            if (user.Failed()) GTEST_SKIP() << "cannot drop root to test read-only modes";
            MemoryLog userLog;
            auto store = OpenPreferences(path, userLog);
            ExpectInMemory(*store, c.store ? saved : Entries{}, userLog, path);
        }
        EXPECT_EQ(fs::exists(path), c.store);
        if (c.store) {
            EXPECT_EQ(ReadFile(path), before);
        }
        EXPECT_TRUE(AsideFiles().empty());
    }
}

TEST_F(PreferencesTest, EveryWriteThatFailsLaterIsLoggedCountedAndKeptForTheRun) {
    auto store = Open();
    store->SetInt("coins", 1);
    EXPECT_EQ(store->FailedWrites(), 0);
    // An open descriptor follows a renamed file, so a write could still land in the moved file,
    // where the next opening would not look. The store has to report such writes as failed.
    fs::rename(path, path + ".moved");
    store->SetInt("coins", 2);
    // The failed write of 2 still counts for this run, so the sum is 2 + 5 = 7.
    EXPECT_EQ(store->AddInt("coins", 5), 7);
    store->SetInt("face", 3);
    EXPECT_EQ(store->Written(), (Entries{{"coins", 7}, {"face", 3}}));
    // SetInt, AddInt and SetInt after the rename each count once; the write before it does not.
    EXPECT_EQ(store->FailedWrites(), 3);
    const std::vector<LogLine> lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    for (const LogLine& line : lines) {
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_NE(line.text.find(path), std::string::npos) << line.text;
    }
    // The line for the addition gives the resulting value, 7, rather than the 5 that was added.
    EXPECT_NE(lines[1].text.find("'coins' = 7"), std::string::npos) << lines[1].text;
    EXPECT_NE(lines[2].text.find("'face' = 3"), std::string::npos) << lines[2].text;
}

TEST_F(PreferencesTest, OnlyAFileCanBeTheStoreAndANamedFileThatIsNotOursIsNeverMoved) {
    struct Case {
        const char* name;
        // The path is returned because one case opens a name other than the fixture's: a folder
        // name with a trailing slash, which is refused although no such folder has been created.
        std::function<std::string(PreferencesTest&)> make;  // returns the path to open
        bool notAFile;
        bool gameFolderSetsAside;  // else the game folder refuses it too (a store in memory)
    };
    const Case cases[] = {
        {"a folder",
         [](PreferencesTest& t) {
             fs::create_directory(t.path);
             WriteFile(fs::path(t.path) / "inside.txt", "kept");
             return t.path;
         },
         true, false},
        {"a folder named with a trailing slash",
         [](PreferencesTest& t) { return (t.dir / "sub" / "").string(); }, true, false},
        {"a pipe",
         [](PreferencesTest& t) {
             // Opening a pipe to read can block until something opens its other end, so the kind
             // of file has to be known before its contents are looked at.
             EXPECT_EQ(mkfifo(t.path.c_str(), 0600), 0);
             return t.path;
         },
         true, false},
        // A node of its own rather than the real /dev/null, which a fault would rename.
        {"a device",
         [](PreferencesTest& t) {
             // Making a device node needs privileges. Without them a pipe takes its place, which
             // is no regular file either, so the expected results hold.
             if (mknod(t.path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                 EXPECT_EQ(mkfifo(t.path.c_str(), 0600), 0) << "no right to make a device";
             }
             return t.path;
         },
         true, false},
        {"a player's text file",
         [](PreferencesTest& t) {
             WriteFile(t.path, "shopping list: eggs, milk\n");
             return t.path;
         },
         false, true},
        {"another program's database",
         [](PreferencesTest& t) {
             RawSql(t.path, "CREATE TABLE scores(name TEXT, points INTEGER);");
             return t.path;
         },
         false, true},
    };
    for (const StorePlace place : {StorePlace::Named, StorePlace::GameFolder}) {
        for (const Case& c : cases) {
            const bool named = place == StorePlace::Named;
            SCOPED_TRACE(std::string(c.name) + (named ? ", named" : ", in the game folder"));
            fs::remove_all(dir);
            SetUp();
            log.TakeNew();
            const std::string target = c.make(*this);
            // Contents are read for regular files alone; reading a pipe here would hang the test.
            const bool regular = fs::is_regular_file(target);
            const std::string before = regular ? ReadFile(target) : "";

            OpenedPreferences opened = OpenPreferencesAt(target, place, log);
            // A named file that is not ours is refused whatever it is. In the game folder the same
            // text file or foreign database is set aside, and only the things that are not files
            // are refused.
            if (named || !c.gameFolderSetsAside) {
                EXPECT_EQ(opened.store, nullptr);
                EXPECT_EQ(opened.notAFile, c.notAFile);
                // The refusal goes back to the caller as text and has to name the target.
                EXPECT_NE(opened.refusal.find(target), std::string::npos) << opened.refusal;
                EXPECT_TRUE(AsideFiles().empty());
                if (regular) {
                    EXPECT_EQ(ReadFile(target), before);
                }
            } else {
                ASSERT_NE(opened.store, nullptr);
                EXPECT_TRUE(opened.store->Persistent());
                EXPECT_EQ(AsideFiles().size(), 1u);
            }
            // The compatibility entry point never fails: a refusal becomes a store in memory.
            if (!named && !c.gameFolderSetsAside) {
                auto store = OpenPreferences(target, log);
                EXPECT_FALSE(store->Persistent());
                EXPECT_TRUE(AsideFiles().empty());
            }
        }
    }
}

TEST_F(PreferencesTest, ANamedStoreOfOursThatIsDamagedOrCutShortIsStillSetAside) {
    // Both files still look like ours. The cut store keeps its header, and S is the first byte of
    // the header text that SQLite files begin with, so it passes for a store cut off after one
    // byte.
    const BrokenCase cases[] = {
        {"a truncated store",
         [](PreferencesTest& t) {
             t.MakeStoreOf500Keys();
             fs::resize_file(t.path, fs::file_size(t.path) / 2);
         }},
        {"the first byte of a store", [](PreferencesTest& t) { WriteFile(t.path, "S"); }},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        SetUp();
        c.make(*this);
        OpenedPreferences opened = OpenPreferencesAt(path, StorePlace::Named, log);
        ASSERT_NE(opened.store, nullptr) << opened.refusal;
        EXPECT_TRUE(opened.store->Persistent());
        EXPECT_EQ(AsideFiles().size(), 1u);
    }
}

// Two copies of the game on one file, each with its own copy of the table.
TEST_F(PreferencesTest, TwoProcessesEarningAtOnceLoseNothingAndSeeEachOthersWrites) {
    MakeStore({{"Coins", 100}});
    auto first = Open();
    auto second = Open();
    EXPECT_EQ(first->AddInt("Coins", 72), 172);
    // second was opened when the file held 100, so adding to its own copy would give 155. Starting
    // from the file's 172 gives 172 + 55 = 227.
    EXPECT_EQ(second->AddInt("Coins", 55), 227) << "the sum of both, not a stale copy's";

    second->SetInt("Mode", 3);
    // A read may be answered from a store's own copy of the table until that copy is refreshed;
    // three intervals leave room for a slow machine.
    std::this_thread::sleep_for(3 * SqlitePreferences::kRefreshInterval);
    EXPECT_EQ(first->GetInt("Mode"), 3);
    EXPECT_EQ(first->GetInt("Coins"), 227);

    constexpr int kChildren = 2, kEarnings = 150;
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            MemoryLog childLog;
            // SQLite connections must not be carried across fork, so the child opens its own and
            // leaves the inherited first and second alone.
            auto store = OpenPreferences(path, childLog);
            for (int i = 0; i < kEarnings; ++i)
                store->AddInt("Coins", 1);
            for (const LogLine& line : childLog.Lines())
                std::fprintf(stderr, "child: %s\n", line.text.c_str());
            // The exit status carries the verdict to the parent, which cannot see the child's log.
            // _exit also skips the destructors of the inherited stores.
            _exit(childLog.Lines().empty() ? 0 : 1);
        }
        children.push_back(child);
    }
    // The parent adds its share before waiting for the children, so that all three processes
    // compete for the file.
    for (int i = 0; i < kEarnings; ++i)
        first->AddInt("Coins", 1);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // 227 and three processes with 150 additions each make 227 + 450 = 677; a single lost update
    // would leave the total short.
    EXPECT_EQ(Open()->GetInt("Coins"), 227 + (kChildren + 1) * kEarnings);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

TEST_F(PreferencesTest, EditedValuesReadClampedOrZeroWithOneWarning) {
    MakeStore({{"plain", 7}});
    // The first two values lie just past the int32_t limits, by one each. The column has INTEGER
    // affinity, so SQLite turns the text '42' into the number 42 on insertion, while 'abc', 3.5
    // and the blob keep their own types.
    RawSql(path,
           "INSERT INTO preferences VALUES"
           " ('above', 2147483648), ('below', -2147483649), ('huge', 9223372036854775807),"
           " ('text', 'abc'), ('real', 3.5), ('blob', x'0102'), ('digits', '42');");
    auto store = Open();
    EXPECT_TRUE(store->Persistent());
    const Entries expected = {{"above", kMax}, {"below", kMin}, {"blob", 0}, {"digits", 42},
                              {"huge", kMax},  {"plain", 7},    {"real", 0}, {"text", 0}};
    EXPECT_EQ(store->Written(), expected);
    const std::vector<LogLine> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    // above, below, huge, text, real and blob are counted; digits and plain read normally. One
    // line covers them all instead of one per entry.
    EXPECT_NE(lines[0].text.find("6 entries"), std::string::npos) << lines[0].text;
    EXPECT_TRUE(AsideFiles().empty());

    // Writing to an entry that could not be read replaces the bad value in the file, as the
    // reopened store shows.
    store->SetInt("text", 5);
    EXPECT_EQ(Open()->GetInt("text"), 5);
}

// Puts the named environment variables back when it goes out of scope, so that changes made by a
// test do not reach later ones in the same process.
class EnvironmentGuard {
  public:
    explicit EnvironmentGuard(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // An unset variable is kept apart from an empty one, so that it is unset again and not
            // set to "".
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    ~EnvironmentGuard() {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(PreferencesPathTest, PrefersAnAbsoluteDataHomeThenTheHomeFolder) {
    const EnvironmentGuard guard{"XDG_DATA_HOME", "HOME"};
    struct Case {
        const char* dataHome;  // null: unset
        const char* home;
        std::string expected;
    };
    const std::string tail = "/snake-arena/preferences.db";
    // A trailing slash is not doubled, and a relative or empty data home counts the same as an
    // unset one. A home of "/" gives /.local/share with a single leading slash.
    const Case cases[] = {
        {"/data", "/home/p", "/data" + tail},
        {"/data/", "/home/p", "/data" + tail},
        {"relative/data", "/home/p", "/home/p/.local/share" + tail},
        {"", "/home/p/", "/home/p/.local/share" + tail},
        {nullptr, "/home/p", "/home/p/.local/share" + tail},
        {nullptr, "/", "/.local/share" + tail},
    };
    for (const Case& c : cases) {
        c.dataHome ? setenv("XDG_DATA_HOME", c.dataHome, 1) : unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(DefaultPreferencesPath(), c.expected)
            << (c.dataHome ? c.dataHome : "(unset)") << " " << c.home;
    }
}

}  // namespace

/*
 * Runs the game through RunGame with scripts and flags and judges it by exit code, standard output
 * and standard error. Most tests write a script with TempFile, check the exit code first and only
 * then parse the JSON array that `--report -` prints. Exit code 0 stands for a finished run, 1 for
 * a failure met while running and 2 for input refused at the start. Tests that need an existing
 * store first let the game create one, then damage, edit or compare that file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/MiniJson.h"
#include "support/RunBinary.h"

using testing_support::ParseJson;
using testing_support::RunGame;
using testing_support::TempFile;

// Runs fixed SQL of the test's own on a database file; returns SQLite's error, if any.
std::string RunSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The text is copied before sqlite3_free releases the buffer it lives in. SQLite leaves the
    // pointer null when no statement failed, which callers see as an empty string.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    return message;
}

// Binary mode keeps the bytes as they are on disk, so a store can be compared before and after a
// run. A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

namespace {

TEST(HeadlessRunner, PrintsAReportOfSnapshotsEndingAtTheLastFrame) {
    const auto script = TempFile("snap.script", "# two snapshots\nat 1 report\nat 2.5 report\n");
    const auto run = RunGame({"--headless", "--seconds", "5", "--script", script, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto report = ParseJson(run.out);
    // Two snapshots come from the script and the third is written when the run ends.
    ASSERT_EQ(report.Items().size(), 3u);
    // Without `--dt` a frame lasts a sixtieth of a second, so 1 s is frame 60, 2.5 s is frame 150
    // and 5 s is frame 300.
    EXPECT_EQ(report[0]["frame"].Number(), 60);
    EXPECT_EQ(report[1]["frame"].Number(), 150);
    EXPECT_EQ(report[2]["frame"].Number(), 300);
    EXPECT_NEAR(report[2]["time"].Number(), 5.0, 1e-9);
    EXPECT_EQ(report[2]["timeScale"].Number(), 1);
    EXPECT_GT(report[2]["liveObjects"].Number(), 0);
    // The emptiness check comes first so that entry 0 is looked up only when the log has one.
    EXPECT_TRUE(report[2]["log"].Items().empty() || report[2]["log"][0].Has("text"));
}

TEST(HeadlessRunner, SameSeedAndInputsGiveTheSameGame) {
    // Button, axis and held key all take part, and the report at 5 s compares the middle of the
    // game as well as its end.
    const auto script = TempFile("replay.script",
                                 "at 0 press OnPlayButton\nat 2 axis 1 0\nat 4 hold Jump\n"
                                 "at 5 report\nat 6 axis -0.5 1\n");
    const std::vector<std::string> args{"--headless", "--seed",       "42",   "--seconds",
                                        "10",         "--script",     script, "--report",
                                        "-",          "--report-food"};
    const auto a = RunGame(args);
    const auto b = RunGame(args);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(a.out, b.out) << "every bot, food item and the player in the same place";
    auto other = args;
    // Index 2 is the value after `--seed`; reordering the list above would make this change some
    // other argument.
    other[2] = "43";
    EXPECT_NE(RunGame(other).out, a.out) << "another seed, another game";
}

TEST(HeadlessRunner, TheDisplaysAreReportedOnlyWhenAskedFor) {
    const auto script = TempFile("displays.script", "at 0.5 press OnPlayButton\n");
    std::vector<std::string> args{"--headless", "--seconds", "1", "--script",
                                  script,       "--report",  "-"};
    const auto plain = RunGame(args);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_FALSE(ParseJson(plain.out)[0].Has("displays"));

    args.push_back("--report-displays");
    const auto run = RunGame(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The parsed document is a temporary that ends with this statement, so the displays are kept
    // as a value and not as a reference.
    const auto displays = ParseJson(run.out)[0]["displays"];
    const auto leaders = displays["leaderboard"].Items();
    ASSERT_EQ(leaders.size(), 10u) << "the ten longest of the 55 bots and the player";
    EXPECT_EQ(displays["snakes"].Number(), 56);
    // Starting at 1 gives each entry a predecessor. Equal points may stand side by side, hence GE
    // and not GT.
    for (size_t i = 1; i < leaders.size(); ++i)
        EXPECT_GE(leaders[i - 1]["points"].Number(), leaders[i]["points"].Number());
    // The rank is reported in two places, which have to agree.
    EXPECT_EQ(displays["playerRank"].Number(), displays["minimap"]["player"]["rank"].Number());
    EXPECT_GT(displays["playerRank"].Number(), 10) << "a new snake starts among the small ones";
    EXPECT_EQ(displays["minimap"]["arenaRadius"].Number(), 275);
    EXPECT_TRUE(displays["crash"].IsNull());
}

TEST(HeadlessRunner, QuitEndsTheRunEarly) {
    const auto script = TempFile("quit.script", "at 0.5 quit\n");
    // No length is given here, so the frame count below comes from the script: 0.5 s at 60 frames
    // a second is frame 30.
    const auto run = RunGame({"--headless", "--script", script, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ParseJson(run.out)[0]["frame"].Number(), 30);
}

TEST(HeadlessRunner, APressNoControlIsBoundToIsAScriptErrorBeforeAnythingRuns) {
    const auto script = TempFile("typo.script", "at 0 report\nat 1 press OnPlayButon\n");
    // The file starts with known contents, and the script asks for a report at 0 s, ahead of the
    // misspelt line. If presses were checked only when their time came, that report would already
    // have replaced "kept".
    const auto report = TempFile("typo.json", "kept");
    const auto run = RunGame({"--headless", "--script", script, "--report", report});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(script + ":2: press: no control of the game is bound to 'OnPlayButon'"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("did you mean OnPlayButton?"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(report), "kept");
}

TEST(HeadlessRunner, APressOfAKnownControlThatIsNotShownIsAWarningInTheReportAndOnStderr) {
    const auto script = TempFile("hidden.script", "at 0 press OnGameOverPlayButton\n");
    const auto run = RunGame({"--headless", "--frames", "3", "--script", script, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto log = ParseJson(run.out)[0]["log"];
    int warnings = 0;  // the scene's own start-up lines (the applied face) come too
    for (const auto& line : log.Items())
        if (line["level"].String() == "warning") {
            ++warnings;
            EXPECT_NE(line["text"].String().find("OnGameOverPlayButton"), std::string::npos);
        }
    // One hidden press gives one warning, although the run goes on for three frames.
    EXPECT_EQ(warnings, 1);
    EXPECT_NE(run.err.find("script line 1: press OnGameOverPlayButton"), std::string::npos)
        << run.err;
}

TEST(HeadlessRunner, BadInputFailsWithExitCodeTwoAndRunsNothing) {
    const auto script = TempFile("bad.script", "at 1 report\nat 2 jump high\n");
    const auto report = TempFile("never.json", "");
    // Each case pairs a command line with a piece of text that standard error has to contain, so a
    // refusal for some other reason does not pass.
    struct Case {
        std::vector<std::string> args;
        std::string mustMention;
    } cases[] = {
        {{"--headless", "--script", script, "--report", report}, "bad.script:2"},
        {{"--headless", "--dt", "fast"}, "--dt"},
        {{"--headless", "--bogus"}, "--bogus"},
        {{"--headless", "--script", "/nonexistent/x.script"}, "/nonexistent/x.script"},
        {{"--headless", "--report", "/nonexistent/dir/r.json"}, "/nonexistent/dir/r.json"},
        {{"--headless", "--arena-scale", "1000"}, "--arena-scale"},
        {{"--headless", "--screenshot", "s.png"}, "--screenshot: needs the window"},
    };
    for (const auto& c : cases) {
        const auto run = RunGame(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.mustMention;
        EXPECT_NE(run.err.find(c.mustMention), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    // Asking for help is the contrast to the cases above: it also plays no game, yet counts as
    // success.
    EXPECT_EQ(testing_support::RunGame({"--help"}).exitCode, 0);
}

}  // namespace

namespace {

TEST(HeadlessRunner, ADamagedStoreOfOursIsSetAsideWithALogLineAndTheGameStarts) {
    // The first run gets an empty file and turns it into a store, so an empty file is a valid
    // start. That is why the cut below leaves one byte: at zero bytes the file would count as new
    // and not as damaged.
    const auto prefs = TempFile("cut.db", "");
    ASSERT_EQ(RunGame({"--headless", "--frames", "2", "--prefs", prefs}).exitCode, 0);
    std::filesystem::resize_file(prefs, 1);  // what is left of a store cut short
    const auto script = TempFile("prefs.script", "at 0 press OnPlayButton\n");
    const auto run = RunGame(
        {"--headless", "--frames", "30", "--prefs", prefs, "--script", script, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto snap = ParseJson(run.out)[0];
    bool noted = false;
    for (const auto& line : snap["log"].Items())
        noted |= line["text"].String().find(prefs) != std::string::npos;
    EXPECT_TRUE(noted) << "the log names the file it set aside";
    EXPECT_FALSE(snap["player"].IsNull()) << "and the game plays on a fresh store";
}

TEST(HeadlessRunner, APrefsPathThatIsNotAStoreOfOursIsRefusedAndLeftAlone) {
    // A folder of its own: other tests of this binary set broken stores aside beside theirs.
    namespace fs = std::filesystem;
    // TempFile is called here only to learn which folder temporary files go to; the marker itself
    // is not used.
    const fs::path own = fs::path(TempFile("refused.marker", "")).parent_path() / "refused";
    fs::create_directories(own / "folder");
    const std::string text = (own / "notes.txt").string(), folder = (own / "folder").string();
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // game is started.
    std::ofstream(text, std::ios::binary) << "the player's own notes\n";
    // A plain text file and a folder are refused alike, with the path in the message.
    for (const std::string& path : {text, folder}) {
        const auto run = RunGame({"--headless", "--frames", "2", "--prefs", path, "--report", "-"});
        EXPECT_EQ(run.exitCode, 2) << path;
        EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    EXPECT_EQ(ReadFile(text), "the player's own notes\n");
    // Nothing may be created inside the refused folder, and the loop below checks that neither
    // path was renamed beside it.
    EXPECT_TRUE(fs::is_empty(folder));
    for (const auto& entry : fs::directory_iterator(own))
        EXPECT_EQ(entry.path().string().find(".broken-"), std::string::npos) << entry.path();
}

// Steers in changing circles until the snake runs into a bot, then ends the match from the
// death menu, which pays the coins: every seed tried dies within two minutes.
std::string PlayUntilDeathScript() {
    // The axis is a unit vector that turns by 0.4 radians a second, a full circle in about 15.7 s;
    // at t = 7 it is roughly (-0.94, 0.33). The end button is pressed a quarter second after each
    // turn because the time of death is not known beforehand. Presses made before the death menu
    // is shown only add warnings to the log.
    std::ostringstream s;
    s << "at 0 press OnPlayButton\n";
    for (int t = 1; t <= 300; ++t)
        s << "at " << t << " axis " << std::cos(0.4 * t) << " " << std::sin(0.4 * t) << "\n"
          << "at " << t << ".25 press EndGameButton\n";
    return s.str();
}

TEST(HeadlessRunner, ARunWhoseStoreFailedAWriteSaysSoAndExitsNonZero) {
    // A store edited by hand so that its table refuses the balance a finished match writes.
    const auto prefs = TempFile("refuses.db", "");
    // Zero frames are enough to create the store without playing.
    ASSERT_EQ(RunGame({"--headless", "--frames", "0", "--prefs", prefs}).exitCode, 0);
    // The CHECK rejects rows whose key is 'Coins' and lets other keys through, so the rest of the
    // preferences can still be saved and the count of failed writes stays at one.
    ASSERT_EQ(RunSql(prefs,
                     "DROP TABLE preferences; CREATE TABLE preferences(key TEXT PRIMARY KEY NOT "
                     "NULL, value INTEGER NOT NULL CHECK (key <> 'Coins')) WITHOUT ROWID;"),
              "");
    const auto script = TempFile("die.script", PlayUntilDeathScript());
    // A step of 0.1 s makes the 300 s of script 3000 frames instead of 18000.
    const auto run = RunGame({"--headless", "--dt", "0.1", "--seconds", "300", "--prefs", prefs,
                              "--script", script, "--report", "-"});
    // The run reaches its end and still prints its report, but the lost write turns the exit code
    // into 1.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("1 write to " + prefs + " failed"), std::string::npos) << run.err;
    bool logged = false;
    const auto report = ParseJson(run.out);
    for (const auto& snapshot : report.Items())
        for (const auto& line : snapshot["log"].Items())
            logged |= line["text"].String().find("saving 'Coins' = ") != std::string::npos;
    EXPECT_TRUE(logged) << "the report shows the failure, not only coins the file lacks";
}

TEST(HeadlessRunner, NoOutputMayOverwriteAnInput) {
    const auto prefs = TempFile("mine.db", "");
    ASSERT_EQ(RunGame({"--headless", "--frames", "0", "--prefs", prefs}).exitCode, 0);
    // These bytes are compared again at the end, since a refusal that came after opening the
    // output could already have emptied the store.
    const std::string store = ReadFile(prefs);
    const auto script = TempFile("mine.script", "at 1 report\n");
    // This is another spelling of the same file: /tmp/mine.script becomes /tmp/./mine.script.
    // Comparing the two paths as plain text would miss it.
    const std::string sameScript = script.substr(0, script.rfind('/')) + "/./mine.script";
    // The screenshot case leaves out `--headless`, because with it the option is refused for
    // needing the window and the clash with the store would not be reached.
    const struct {
        std::vector<std::string> args;
        std::string mustMention;
    } cases[] = {
        {{"--headless", "--prefs", prefs, "--report", prefs},
         "--report: '" + prefs + "' is the file of --prefs"},
        {{"--headless", "--script", script, "--report", sameScript}, "is the file of --script"},
        {{"--prefs", prefs, "--screenshot", prefs},
         "--screenshot: '" + prefs + "' is the file of --prefs"},
    };
    for (const auto& c : cases) {
        const auto run = RunGame(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.mustMention;
        EXPECT_NE(run.err.find(c.mustMention), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadFile(prefs), store);
    EXPECT_EQ(ReadFile(script), "at 1 report\n");
}

TEST(HeadlessRunner, RunningOutOfMemoryIsAMessageAndExitCodeOne) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under a memory limit";
#endif
    // The largest arena under a limit of 200 MB of address space (it needs about 420 MB).
    const std::string err = TempFile("oom.err", "");
    // The shell sets the limit, in units of 1024 bytes, so it binds the game and not this test
    // process. `exec` then replaces the shell with the game, which makes the status below the
    // game's own.
    const std::string command = "ulimit -v 200000 && exec '" + std::string(SNAKE_ARENA_BINARY) +
                                "' --headless --arena-scale 100 --frames 1 2>'" + err + "'";
    const int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only for a process that exited by itself, so this has to hold
    // before the code is read.
    ASSERT_TRUE(WIFEXITED(status)) << "not killed by a signal: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The whole of standard error is compared, so no second message may follow.
    EXPECT_EQ(ReadFile(err), "snake-arena: out of memory\n");
}

TEST(HeadlessRunner, AReportThatCannotBeWrittenFailsTheRun) {
    // On Linux /dev/full can be opened, but writes to it fail for lack of space. The failure
    // therefore shows up during the run and gives 1, whereas a path that cannot be opened gives 2.
    const auto run = RunGame({"--headless", "--frames", "2", "--report", "/dev/full"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("/dev/full: writing the report failed: No space left on device"),
              std::string::npos)
        << run.err;
}

}  // namespace

namespace {

TEST(HeadlessRunner, PlayStartsAMatchThatTheReportFollows) {
    // Report and Jump share the time 1 s and run in script order, so the first snapshot still
    // shows normal speed and the one at 1.1 s shows the sprint.
    const auto script = TempFile("match.script",
                                 "at 0 press OnPlayButton\nat 1 report\nat 1 hold Jump\n"
                                 "at 1.1 report\n");
    const auto run =
        RunGame({"--headless", "--seconds", "1.2", "--script", script, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto report = ParseJson(run.out);
    const auto& walking = report[0]["player"];
    ASSERT_FALSE(walking.IsNull());
    EXPECT_EQ(walking["chain"].Number(), 18);
    EXPECT_EQ(walking["speedMultiplier"].Number(), 1);
    // The label shows whole points, so the reported number is cut to an integer before comparing.
    EXPECT_EQ(report[0]["labels"]["InGameLengthText"].String(),
              "Length: " + std::to_string(int(walking["points"].Number())));
    EXPECT_EQ(report[1]["player"]["speedMultiplier"].Number(), 2) << "Jump doubles the speed";
    EXPECT_FALSE(report[1]["camera"].IsNull());
}

// A dying bot is listed until it fades, beside the one that replaces it.
size_t LivingBots(const testing_support::Json& snapshot) {
    size_t living = 0;
    for (const auto& bot : snapshot["bots"].Items())
        living += !bot["dieing"].Bool();
    return living;
}

TEST(HeadlessRunner, TheShippedArenaAndTheDefaultTuningKeepTheirBotCounts) {
    const auto script = TempFile("bots.script", "at 0 press OnPlayButton\nat 1 report\n");
    const std::vector<std::string> run{"--headless", "--seconds", "1", "--script",
                                       script,       "--report",  "-"};
    struct Case {
        bool defaultTuning;
        size_t bots;
        double radius;  // of the arena the bots were scattered over
    };
    // The shipped arena has 55 bots within radius 275, the default tuning 35 within 1000.
    for (const Case c : {Case{false, 55, 275}, Case{true, 35, 1000}}) {
        std::vector<std::string> args = run;
        if (c.defaultTuning) args.push_back("--default-tuning");
        const auto result = RunGame(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto report = ParseJson(result.out);
        EXPECT_EQ(LivingBots(report[0]), c.bots) << "default tuning " << c.defaultTuning;
        // In a second a bot crawls at most 40 units (20 by default), past the rim too.
        double farthest = 0;
        // Elements 0 and 2 span the plane of the arena; element 1 is left out of the distance.
        for (const auto& bot : report[0]["bots"].Items())
            farthest = std::max(
                farthest, std::hypot(bot["position"][0].Number(), bot["position"][2].Number()));
        EXPECT_LE(farthest, c.radius + 40) << "default tuning " << c.defaultTuning;
        // The upper bound alone would pass with bots crowded in the middle. This lower one asks
        // for a bot beyond 206.25 units in the shipped arena and beyond 750 with the default
        // tuning.
        EXPECT_GT(farthest, 0.75 * c.radius) << "bots reach out to the rim";
    }
}

}  // namespace

// A recorded game: a pinned seed and script played by the headless runner must give the same
// report, byte for byte, as when it was recorded, in every build (gcc, clang, the sanitizers).
// It catches what a reviewer cannot see: a change in the order of the random draws, a vector
// lane that drifts from the scalar walk, a float printed another way.
//
// To record it again when a change is meant to alter the game, run
//     SNAKE_RECORD_GAME=1 build/tests/unit_tests --gtest_filter='RecordedGame.*'
// which writes the new hash to tests/e2e/recorded-game.hash; commit it with the change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "support/MiniJson.h"
#include "support/RunBinary.h"

using testing_support::Json;

namespace {

const std::string kScript = std::string(SNAKE_TESTS_DIR) + "/e2e/recorded-game.script";
const std::string kHashFile = std::string(SNAKE_TESTS_DIR) + "/e2e/recorded-game.hash";

/// 64-bit FNV-1a, as 16 hexadecimal digits: enough to tell two reports apart.
std::string Fnv1a(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    std::ostringstream hex;
    hex << std::hex;
    hex.width(16);
    hex.fill('0');
    hex << hash;
    return hex.str();
}

std::string Recorded() {
    std::ifstream in(kHashFile);
    std::string hash;
    in >> hash;
    return hash;
}

TEST(RecordedGame, APinnedSeedAndScriptGiveTheRecordedReport) {
    const auto run = testing_support::RunGame(
        {"--headless", "--seed", "11", "--seconds", "60", "--script", kScript, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string hash = Fnv1a(run.out);

    if (const char* record = std::getenv("SNAKE_RECORD_GAME"); record && *record) {
        std::ofstream(kHashFile) << hash << "\n";
        std::cout << "recorded game: " << hash << " written to " << kHashFile << "\n";
    } else {
        EXPECT_EQ(hash, Recorded())
            << "the recorded game plays differently. If the change is meant to, record it "
               "again: SNAKE_RECORD_GAME=1 build/tests/unit_tests --gtest_filter='RecordedGame.*'";
    }

    // What the script is there to play still happens, so a recording covers all of it: the
    // death menu, the continue earned from a watched video, the shield, a second match.
    std::set<std::string> heads;
    double loads = 0;
    const Json report = testing_support::ParseJson(run.out);
    for (const Json& snapshot : report.Items()) {
        if (const Json& head = snapshot["rewards"]["head"]; !head.IsNull())
            heads.insert(head.String());
        loads = std::max(loads, snapshot["sceneLoads"].Number());
    }
    for (const char* state : {"playing", "death menu", "reward ready", "shielded", "ending"})
        EXPECT_TRUE(heads.count(state))
            << "the run never shows the head " << state
            << ": move the times in recorded-game.script to the game as it plays now";
    EXPECT_EQ(loads, 2) << "the script plays a second match";
}

}  // namespace

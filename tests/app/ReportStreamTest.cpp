/*
 * Writes snapshots of a game session through ReportStream and reads the file back to see what is
 * there at each stage. The calls go in the order Open, Write for each snapshot, Close, and a
 * failure is kept as text in Error.
 */
#include "app/report/ReportStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/runner/GameSession.h"
#include "support/MiniJson.h"
#include "support/RunBinary.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What a killed run leaves is every snapshot written so far, already in the file.
TEST(ReportStream, EachSnapshotIsInTheFileAsSoonAsItIsWritten) {
    const std::string path = testing_support::TempFile("stream.json", "old contents");
    app::GameSession session(1, 0.01f, nullptr);
    app::ReportStream report;
    ASSERT_TRUE(report.Open(path));
    EXPECT_EQ(ReadFile(path), "") << "the file is emptied at once";
    for (uint64_t frame : {3u, 7u}) {
        ASSERT_TRUE(report.Write({session.Engine(), frame, frame / 60.0, {}}));
        // The stream is still open here, so a snapshot held in a buffer until Close would not be
        // found.
        EXPECT_NE(ReadFile(path).find("\"frame\": " + std::to_string(frame)), std::string::npos);
    }
    ASSERT_TRUE(report.Close());
    const auto json = testing_support::ParseJson(ReadFile(path));
    ASSERT_EQ(json.Items().size(), 2u);
    EXPECT_EQ(json[1]["frame"].Number(), 7);
    EXPECT_EQ(report.Error(), "");
}

TEST(ReportStream, AFailedWriteIsKeptAndNamed) {
    app::GameSession session(1, 0.01f, nullptr);
    app::ReportStream report;
    ASSERT_TRUE(report.Open("/dev/full"));
    EXPECT_FALSE(report.Write({session.Engine(), 0, 0, {}}));
    // Close fails as well after a failed write, so a caller that checks only Close still learns of
    // it.
    EXPECT_FALSE(report.Close());
    EXPECT_EQ(report.Error(), "/dev/full: writing the report failed: No space left on device");
}

}  // namespace

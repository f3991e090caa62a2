/*
 * Checks that CheckedUrlOpener's Open screens an address before the subclass's OpenChecked sees
 * it, and logs what it refuses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/core/FrontServices.h"

namespace {

class RecordingOpener final : public frontend::CheckedUrlOpener {
  public:
    using CheckedUrlOpener::CheckedUrlOpener;
    // Addresses that passed the check, in call order; it staying empty proves that a refusal never
    // got as far as OpenChecked.
    std::vector<std::string> handedOn;

  private:
    bool OpenChecked(const std::string& address) override {
        handedOn.push_back(address);
        return true;
    }
};

}  // namespace

TEST(FrontServicesTest, OnlyWebAddressesReachTheFrontEndAndARefusalIsLogged) {
    platform::MemoryLog log;
    RecordingOpener opener(log);
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "", "https://"})
        EXPECT_FALSE(opener.Open(refused)) << refused;
    EXPECT_TRUE(opener.handedOn.empty());
    const std::vector<platform::LogLine> lines = log.Lines();
    // One line per refused address. The assert ends the test on a mismatch, so lines[0] below is
    // never read from an empty vector.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].level, platform::LogLevel::Warning);
    EXPECT_NE(lines[0].text.find("file:///etc/passwd"), std::string::npos);

    EXPECT_TRUE(opener.Open("https://example.com/game"));
    EXPECT_EQ(opener.handedOn, (std::vector<std::string>{"https://example.com/game"}));
}

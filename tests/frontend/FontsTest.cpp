/*
 * Checks that a font file that isn't there gives an empty path, and that the message names the
 * file, a package and a flag.
 */
#include <gtest/gtest.h>

#include "frontend/core/Fonts.h"

using namespace frontend;

namespace {

TEST(FontsTest, AMissingFontIsReportedWithTheWayToGetIt) {
    EXPECT_EQ(FindFontFile("no-such-font-file.ttf"), "");
    const std::string message = MissingFontMessage(kBoldFontFile);
    for (const char* part : {"DejaVuSans-Bold.ttf", "fonts-dejavu-core", "--headless"})
        EXPECT_NE(message.find(part), std::string::npos) << message;
}

}  // namespace

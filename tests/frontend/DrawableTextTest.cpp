/*
 * Checks that KeepDrawable filters UTF-8 text one whole character at a time, dropping malformed
 * bytes and whatever the given predicate rejects.
 */
#include <gtest/gtest.h>

#include "frontend/core/DrawableText.h"

using frontend::KeepDrawable;

namespace {

// A font of Latin letters, digits and the space only.
bool Latin(uint32_t code) {
    return code == ' ' || (code >= '0' && code <= '9') || (code >= 'A' && code <= 'z') ||
           (code >= 0xC0 && code <= 0x17F);
}

TEST(DrawableTextTest, OnlyCharactersTheFontDrawsAreKeptInOrder) {
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // unsplit, the b of "bel" would join \x8D.
    const struct {
        const char* what;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"plain", "Snake 42", "Snake 42"},
        {"an emoji between letters",
         "Ana\xF0\x9F\x90\x8D"
         "bel",
         "Anabel"},
        {"accents the font has", "Ren\xC3\xA9 \xC5\x81uk", "Ren\xC3\xA9 \xC5\x81uk"},
        {"a script it lacks", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 Sam", " Sam"},
        {"broken bytes",
         "Ab\xFF\xC3"
         "c\x80"
         "d",
         "Abcd"},
        {"cut short at the end", "Zed\xE2\x82", "Zed"},
        {"nothing left", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepDrawable(c.typed, Latin), c.kept) << c.what;
    // An empty predicate turns the font check off, so the snake emoji that the table drops is kept
    // here.
    EXPECT_EQ(KeepDrawable("Ana\xF0\x9F\x90\x8D", {}), "Ana\xF0\x9F\x90\x8D")
        << "no check: every whole character stays";
}

}  // namespace

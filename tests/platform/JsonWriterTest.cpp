/*
 * Checks the text a JsonWriter produces: escaping, separators, numbers, and what becomes of calls
 * that make no sense where they stand. The tests describe a document as a callback that issues
 * writer calls; Written runs it on a new writer, requires the document to be complete and returns
 * the text for comparison. Misuse behaves differently by build: with NDEBUG the bad call is
 * dropped, otherwise the writer stops the process, so that test has a branch for each.
 */
#include "platform/json/JsonWriter.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <regex>
#include <string>

namespace {

using platform::JsonWriter;

std::string Written(const std::function<void(JsonWriter&)>& write, bool pretty = false) {
    JsonWriter json(pretty);
    write(json);
    // A failed check is recorded but the text is still returned, so the caller's comparison also
    // shows what was written.
    EXPECT_TRUE(json.Complete()) << json.Str();
    return json.Str();
}

// Takes a view so that the length travels with the text and a zero byte inside it does not end it.
std::string StringJson(std::string_view text) {
    return Written([&](JsonWriter& j) { j.Value(text); });
}

TEST(JsonWriter, EscapesStrings) {
    // U+FFFD encoded in UTF-8, three bytes.
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        // Some inputs are split into two literals because a hex escape takes in every hex digit
        // after it: \xBF followed directly by b would be read as one number. The input with a zero
        // byte needs its length given, or the string would end at that byte.
        std::string in, out;
    } cases[] = {
        {"plain", R"("plain")"},
        {"", R"("")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"a\\b", R"("a\\b")"},
        {"/ and \x7f stay", "\"/ and \x7f stay\""},
        {"\n\t\r\b\f", R"("\u000a\u0009\u000d\u0008\u000c")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        // Valid UTF-8, two to four bytes, including the highest code point.
        {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
         "\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF\""},
        // Each ill-formed sequence becomes one U+FFFD, up to the byte that breaks it.
        {"\x80", "\"" + replacement + "\""},
        {"a\xBF"
         "b",
         "\"a" + replacement + "b\""},
        {"\xE2\x82", "\"" + replacement + "\""},
        {"\xE2\x82"
         "A",
         "\"" + replacement + "A\""},
        {"\xF0\x9F\x98"
         "x",
         "\"" + replacement + "x\""},
        {"\xE2\x82\xE2\x82\xAC", "\"" + replacement + "\xE2\x82\xAC\""},
        {"\xC0\xAF", "\"" + replacement + replacement + "\""},                    // overlong '/'
        {"\xE0\x80\xAF", "\"" + replacement + replacement + replacement + "\""},  // overlong
        {"\xED\xA0\x80", "\"" + replacement + replacement + replacement + "\""},  // surrogate
        {"\xF4\x90\x80\x80",                                                      // past U+10FFFF
         "\"" + replacement + replacement + replacement + replacement + "\""},
        {"\xF5\xFF", "\"" + replacement + replacement + "\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringJson(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(JsonWriter, KeysAreEscapedToo) {
    EXPECT_EQ(Written([](JsonWriter& j) {
                  j.BeginObject();
                  // Holds a quote, a control character and a byte that is never valid UTF-8, one
                  // for each kind of treatment a string value gets.
                  j.Key("a\"\n\xFF");
                  j.Value(true);
                  j.EndObject();
              }),
              "{\"a\\\"\\u000a\xEF\xBF\xBD\":true}");
}

// One document with the cases where commas go wrong: values after a closed container, empty
// containers between others, and an array inside an array. It is written both compact and pretty,
// so the two outputs differ in white space alone.
void WriteNested(JsonWriter& j) {
    j.BeginObject();
    j.Key("a");
    j.Value(1);
    j.Key("b");
    j.BeginArray();
    j.Value(true);
    j.Value(nullptr);
    j.BeginObject();
    j.EndObject();
    j.BeginArray();
    // A string literal is a pointer and would convert to bool more readily than to a string view,
    // so the expected "x" also guards against it being written as true.
    j.Value("x");
    j.EndArray();
    j.EndArray();
    j.Key("c");
    j.BeginObject();
    j.Key("d");
    j.Value(std::string("e"));
    j.EndObject();
    j.Key("f");
    j.BeginArray();
    j.EndArray();
    j.EndObject();
}

TEST(JsonWriter, NestsWithCommasInTheRightPlaces) {
    EXPECT_EQ(Written(WriteNested), R"({"a":1,"b":[true,null,{},["x"]],"c":{"d":"e"},"f":[]})");
    // Pretty output indents two spaces a level and puts a space after the colon. Empty containers
    // stay closed on one line, and no newline follows the last brace.
    EXPECT_EQ(Written(WriteNested, /*pretty=*/true),
              "{\n"
              "  \"a\": 1,\n"
              "  \"b\": [\n"
              "    true,\n"
              "    null,\n"
              "    {},\n"
              "    [\n"
              "      \"x\"\n"
              "    ]\n"
              "  ],\n"
              "  \"c\": {\n"
              "    \"d\": \"e\"\n"
              "  },\n"
              "  \"f\": []\n"
              "}");
}

TEST(JsonWriter, WritesNumbers) {
    // The integer limits lie beyond what a double holds exactly, so they have to be written as
    // integers. The float 0.1f must be formatted as a float: widened to double first it would come
    // out as 0.10000000149011612. JSON has no NaN or infinity, so those become null, while
    // negative zero keeps its sign.
    const struct {
        std::function<void(JsonWriter&)> write;
        std::string out;
    } cases[] = {
        {[](JsonWriter& j) { j.Value(0); }, "0"},
        {[](JsonWriter& j) { j.Value(-3); }, "-3"},
        {[](JsonWriter& j) { j.Value(std::numeric_limits<int64_t>::min()); },
         "-9223372036854775808"},
        {[](JsonWriter& j) { j.Value(std::numeric_limits<uint64_t>::max()); },
         "18446744073709551615"},
        {[](JsonWriter& j) { j.Value(size_t{7}); }, "7"},
        {[](JsonWriter& j) { j.Value(false); }, "false"},
        {[](JsonWriter& j) { j.Value(0.1); }, "0.1"},
        {[](JsonWriter& j) { j.Value(1.0); }, "1"},
        {[](JsonWriter& j) { j.Value(-2.5); }, "-2.5"},
        {[](JsonWriter& j) { j.Value(1e300); }, "1e+300"},
        {[](JsonWriter& j) { j.Value(1.5e-7); }, "1.5e-07"},
        {[](JsonWriter& j) { j.Value(-0.0); }, "-0"},
        {[](JsonWriter& j) { j.Value(0.1f); }, "0.1"},
        {[](JsonWriter& j) { j.Value(std::numeric_limits<double>::quiet_NaN()); }, "null"},
        {[](JsonWriter& j) { j.Value(std::numeric_limits<double>::infinity()); }, "null"},
        {[](JsonWriter& j) { j.Value(-std::numeric_limits<double>::infinity()); }, "null"},
        {[](JsonWriter& j) { j.Value(std::numeric_limits<float>::quiet_NaN()); }, "null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Written(c.write), c.out);
}

TEST(JsonWriter, DoublesReadBackExactlyAndAreJsonNumbers) {
    // The JSON number grammar: no leading zeros, no plus sign in front, and at least one digit on
    // both sides of a point.
    const std::regex jsonNumber(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?)");
    // Covers fractions without an exact binary form, values that need an exponent, and the
    // extremes of double down to the smallest subnormal.
    for (const double value :
         {0.1, 1.0 / 3.0, 123456789.125, -2.5e-300, 1e21, 1e-7, std::numeric_limits<double>::max(),
          std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min()}) {
        const std::string text = Written([&](JsonWriter& j) { j.Value(value); });
        EXPECT_TRUE(std::regex_match(text, jsonNumber)) << text;
        double back = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        // Parsing must use up the whole text; stopping early would mean that part of it is not a
        // number.
        EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
        // Compares the bits, which is stricter than ==, as that would also accept a zero of the
        // other sign.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    }
}

// Each case makes one call that would break the JSON; in release builds it is dropped and
// the rest of the document comes out valid, in debug builds it asserts.
TEST(JsonWriter, DropsCallsThatWouldWriteInvalidJson) {
    // The expected text shows which call was dropped: the one that does not fit, never the ones
    // around it.
    const struct {
        const char* what;
        std::function<void(JsonWriter&)> write;
        std::string out;
    } cases[] = {
        {"key at top level",
         [](JsonWriter& j) {
             j.Key("a");
             j.Value(1);
         },
         "1"},
        {"value without a key",
         [](JsonWriter& j) {
             j.BeginObject();
             j.Value(1);
             j.Key("a");
             j.Value(2);
             j.EndObject();
         },
         R"({"a":2})"},
        {"two keys in a row",
         [](JsonWriter& j) {
             j.BeginObject();
             j.Key("a");
             // The first key wins and still waits for its value, so the 1 goes to a.
             j.Key("b");
             j.Value(1);
             j.EndObject();
         },
         R"({"a":1})"},
        {"key in an array",
         [](JsonWriter& j) {
             j.BeginArray();
             j.Key("a");
             j.Value(1);
             j.EndArray();
         },
         "[1]"},
        {"end of the wrong kind",
         [](JsonWriter& j) {
             j.BeginObject();
             // Ignored, so the object stays open and the EndObject after it is the one that closes
             // it.
             j.EndArray();
             j.EndObject();
         },
         "{}"},
        {"end while a key waits for its value",
         [](JsonWriter& j) {
             j.BeginObject();
             j.Key("a");
             // Refused because the key would be left without a value. The object stays open, takes
             // the 1 for a, and is closed by the second EndObject.
             j.EndObject();
             j.Value(1);
             j.EndObject();
         },
         R"({"a":1})"},
        {"end with nothing open",
         [](JsonWriter& j) {
             j.EndArray();
             j.Value(true);
         },
         "true"},
        {"second top-level value",
         [](JsonWriter& j) {
             j.BeginArray();
             j.EndArray();
             // The document was already complete, so this opens nothing and needs no matching end.
             j.BeginObject();
         },
         "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
#ifdef NDEBUG
        // Written also requires Complete, so a dropped call must not leave the writer's state half
        // open.
        EXPECT_EQ(Written(c.write), c.out);
#else
        // The statement runs in a child process that is expected to die, so the remaining cases
        // still get their turn; the text must appear in what the child prints to stderr.
        EXPECT_DEATH(
            {
                JsonWriter json;
                c.write(json);
            },
            "invalid JSON");
#endif
    }
}

TEST(JsonWriter, IsIncompleteUntilEverythingIsClosed) {
    JsonWriter json;
    // A writer that has written nothing is not complete, since an empty text is no JSON document.
    EXPECT_FALSE(json.Complete());
    json.BeginArray();
    json.BeginObject();
    json.EndObject();
    // Closing the inner object is not enough while the array around it is open.
    EXPECT_FALSE(json.Complete());
    json.EndArray();
    EXPECT_TRUE(json.Complete());
}

}  // namespace

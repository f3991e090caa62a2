/*
 * Checks that integer preferences survive in a key-value storage as one JSON object under a single
 * item. Each test builds the store over an in-memory map, then looks at three things: the values
 * the store returns, the raw text left in the map, and the lines that reached the log. Storage and
 * log are declared before the store and passed into it, so they outlive it and can be inspected
 * afterwards. The cases run from a plain round trip through damaged text and hand-edited values to
 * a storage that rejects writes.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>

#include "platform/prefs/StoragePreferences.h"
#include "platform/services/Log.h"

using namespace platform;

namespace {

using Entries = std::vector<std::pair<std::string, int32_t>>;

// The browser's storage as a map; it can be told to refuse writes, as a full or disabled
// storage does.
class FakeStorage : public IKeyValueStorage {
  public:
    std::optional<std::string> Get(std::string_view key) override {
        const auto it = items.find(std::string(key));
        if (it == items.end()) return std::nullopt;
        return it->second;
    }
    bool Set(std::string_view key, std::string_view value) override {
        // Refusing comes before the map is touched, so a rejected write leaves the earlier value
        // in place.
        if (refuse) return false;
        items[std::string(key)] = std::string(value);
        return true;
    }
    std::map<std::string, std::string> items;
    bool refuse = false;
};

constexpr const char* kItem = "snake-arena.preferences";
constexpr const char* kStamp = "20261224-101500";

TEST(StoragePreferences, EveryWriteIsStoredAndReadBackByTheNextPage) {
    FakeStorage storage;
    MemoryLog log;
    // A quote, a backslash, a newline and a control character all need escaping in JSON; the
    // accented letter adds a multi-byte character.
    const std::string odd = "face \"7\"\\ é\n\x01";
    {
        // The inner scope ends this store before the next one opens, so the second can learn the
        // values only through the storage.
        StoragePreferences prefs(storage, kItem, log, kStamp);
        EXPECT_TRUE(prefs.Persistent());
        prefs.SetInt("coins", 10);
        // 10 plus the int64 maximum would overflow even 64 bits, so the sum has to saturate, not
        // wrap.
        EXPECT_EQ(prefs.AddInt("coins", std::numeric_limits<int64_t>::max()),
                  std::numeric_limits<int32_t>::max());
        prefs.SetInt(odd, -3);
        prefs.SetInt("Coins", 1);  // keys keep their case
    }
    StoragePreferences again(storage, kItem, log, kStamp);
    EXPECT_EQ(again.Written(),
              (Entries{{"Coins", 1}, {"coins", std::numeric_limits<int32_t>::max()}, {odd, -3}}));
    EXPECT_EQ(again.GetInt("never written"), 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(StoragePreferences, AnUnreadableItemIsKeptAsideAndTheStoreStartsFresh) {
    for (const std::string broken :
         {"{\"coins\": 12", "[1, 2]", "{\"a\": {\"b\": 1}}", "not json", "{\"a\": 1} trailing",
          "{\"a\": 1,}", "{'a': 1}", "{\"\\ud800\": 1}", ""}) {
        SCOPED_TRACE(broken);
        FakeStorage storage;
        storage.items[kItem] = broken;
        MemoryLog log;
        StoragePreferences prefs(storage, kItem, log, kStamp);
        EXPECT_TRUE(prefs.Written().empty());
        EXPECT_EQ(storage.items[std::string(kItem) + ".broken-" + kStamp], broken);
        // The fresh object is expected straight after construction, with no value set yet.
        EXPECT_EQ(storage.items[kItem], "{}");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.Lines()[0].text.find(std::string(kItem) + ".broken-" + kStamp),
                  std::string::npos);
    }
}

TEST(StoragePreferences, EditedValuesReadAsTheFileStoreReadsThem) {
    FakeStorage storage;
    storage.items[kItem] =
        R"({ "big": 99999999999, "small": -1e300, "long": 123456789012345678901234567890,)"
        R"( "half": 1.5, "text": "7", "yes": true, "none": null, "whole": 2.0e1,)"
        R"( "esc\u00e9\ud83d\ude00": 4 })";
    MemoryLog log;
    StoragePreferences prefs(storage, kItem, log, kStamp);
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Whole numbers out of range clamp to the nearest limit, and 2.0e1 counts as the integer 20.
    // The fraction, text, boolean and null read as 0 but keep their keys.
    EXPECT_EQ(prefs.Written(), (Entries{{"big", kMax},
                                        {"esc\xC3\xA9\xF0\x9F\x98\x80", 4},
                                        {"half", 0},
                                        {"long", kMax},
                                        {"none", 0},
                                        {"small", kMin},
                                        {"text", 0},
                                        {"whole", 20},
                                        {"yes", 0}}));
    ASSERT_EQ(log.Lines().size(), 1u);  // one warning for the four values that are no integers
    EXPECT_NE(log.Lines()[0].text.find("4 stored values"), std::string::npos);
}

TEST(StoragePreferences, AStorageThatRefusesWritesKeepsTheRunGoingInMemory) {
    FakeStorage storage;
    storage.items[kItem] = R"({"coins": 5})";
    storage.refuse = true;
    MemoryLog log;
    StoragePreferences prefs(storage, kItem, log, kStamp);
    // Reading succeeded and nothing has been written yet, so the refusal is still unnoticed.
    EXPECT_TRUE(prefs.Persistent());
    // The first refused write: 5 + 2 still gives 7 from memory.
    EXPECT_EQ(prefs.AddInt("coins", 2), 7);
    prefs.SetInt("coins", 9);
    EXPECT_FALSE(prefs.Persistent());
    EXPECT_EQ(prefs.GetInt("coins"), 9);
    ASSERT_EQ(log.Lines().size(), 1u);  // said once, not at every write
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(storage.items[kItem], R"({"coins": 5})");
}

}  // namespace

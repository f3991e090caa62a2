/*
 * Keeps the preferences in a map and mirrors them as JSON text into one storage item. The
 * constructor fills the map through FlatJson; later reads use the map alone, while SetInt and
 * AddInt change it first and then have Save write the whole object, so a refused write loses
 * nothing during this run. The mutex guards the map between those calls. FlatJson works in one
 * forward pass: the cursor `at_` moves over the text, and the first mismatch ends the parse
 * without a partial result.
 */
#include "platform/prefs/StoragePreferences.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/json/JsonWriter.h"
#include "platform/services/Log.h"

namespace platform {
namespace {

using Values = std::map<std::string, int32_t, std::less<>>;

// A strict reader of the one shape the store writes.
class FlatJson {
  public:
    explicit FlatJson(std::string_view text) : s_(text) {}

    // Accepts one object with nothing but whitespace around it. On nullopt `notIntegers` may
    // already have been raised, so it means something only when a map comes back.
    std::optional<Values> Read(int& notIntegers) {
        Values values;
        Space();
        if (!Eat('{')) return std::nullopt;
        Space();
        if (!Eat('}')) {
            for (;;) {
                std::string key;
                Space();
                if (!String(key)) return std::nullopt;
                Space();
                if (!Eat(':')) return std::nullopt;
                Space();
                std::optional<int32_t> value;
                if (!Value(value)) return std::nullopt;
                if (!value) ++notIntegers;
                // A repeated key keeps its last value: {"a":1,"a":2} reads 2. A value that is not
                // an integer still creates its key, with 0.
                values.insert_or_assign(std::move(key), value.value_or(0));
                Space();
                if (Eat('}')) break;
                // After a comma the loop demands another key, so a trailing comma, as in {"a":1,},
                // fails at String.
                if (!Eat(',')) return std::nullopt;
            }
        }
        Space();
        if (at_ != s_.size()) return std::nullopt;
        return values;
    }

  private:
    bool Eat(char c) {
        if (at_ < s_.size() && s_[at_] == c) return ++at_, true;
        return false;
    }
    void Space() {
        while (at_ < s_.size() &&
               (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
            ++at_;
    }
    // Moves the cursor only on a full match, so Value can try several words from the same place.
    // Near the end substr returns a shorter piece, which simply does not match.
    bool Word(std::string_view w) {
        if (s_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }
    // The lead byte holds the top bits and each following byte six more: U+20AC takes the
    // three-byte branch and becomes E2 82 AC. Surrogates must be dealt with beforehand, as String
    // does.
    static void PutUtf8(std::string& out, uint32_t c) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    bool Hex4(uint32_t& v) {
        // `at_` never passes the end, so this subtraction cannot wrap.
        if (s_.size() - at_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[at_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= uint32_t(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    bool String(std::string& out) {
        if (!Eat('"')) return false;
        while (at_ < s_.size()) {
            const char c = s_[at_++];
            if (c == '"') return true;
            // JSON wants control characters escaped. Without the cast, a signed char would make
            // every UTF-8 byte from 0x80 up negative, and names with accents would be refused
            // here.
            if (uint8_t(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= s_.size()) return false;
            const char e = s_[at_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t c1 = 0;
                    if (!Hex4(c1)) return false;
                    // A character above U+FFFF comes as two escapes: D83D then DE00 gives 0x10000
                    // + (0x3D << 10) + 0x200 = 0x1F600. Half a pair has no UTF-8 form, so it fails
                    // the string.
                    if (c1 >= 0xD800 && c1 <= 0xDBFF) {
                        uint32_t c2 = 0;
                        if (!Word("\\u") || !Hex4(c2) || c2 < 0xDC00 || c2 > 0xDFFF) return false;
                        c1 = 0x10000 + ((c1 - 0xD800) << 10) + (c2 - 0xDC00);
                    } else if (c1 >= 0xDC00 && c1 <= 0xDFFF) {
                        return false;
                    }
                    PutUtf8(out, c1);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }
    // A number, string, boolean or null; `value` is set only for an integer.
    bool Value(std::optional<int32_t>& value) {
        if (at_ >= s_.size()) return false;
        const char c = s_[at_];
        if (c == '"') {
            std::string ignored;
            return String(ignored);
        }
        if (Word("true") || Word("false") || Word("null")) return true;
        const size_t start = at_;
        Eat('-');
        // A leading zero stands alone, hence the empty branch: in 012 the number ends after the 0,
        // and Read then fails on the 1, where it expects a comma or a brace.
        if (Eat('0')) {
        } else if (at_ < s_.size() && s_[at_] >= '1' && s_[at_] <= '9') {
            while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9')
                ++at_;
        } else {
            return false;
        }
        if (Eat('.')) {
            if (!Digits()) return false;
        }
        if (Eat('e') || Eat('E')) {
            if (!Eat('+')) Eat('-');
            if (!Digits()) return false;
        }
        const std::string number(s_.substr(start, at_ - start));
        const double d = std::strtod(number.c_str(), nullptr);
        // Judged by value, not spelling: 3.0 and 1e2 are the integers 3 and 100, while 2.5 leaves
        // `value` empty. The clamp comes before the cast because converting a double outside the
        // int32 range is undefined; 3000000000 becomes 2147483647.
        if (std::isfinite(d) && std::floor(d) == d) {
            constexpr double kMin = std::numeric_limits<int32_t>::min();
            constexpr double kMax = std::numeric_limits<int32_t>::max();
            value = int32_t(d < kMin ? kMin : d > kMax ? kMax : d);
        } else if (std::isinf(d) && number.find_first_of(".eE") == std::string::npos) {
            // An integer too long for a double is still an integer.
            value = number[0] == '-' ? std::numeric_limits<int32_t>::min()
                                     : std::numeric_limits<int32_t>::max();
        }
        return true;
    }
    // Needs at least one digit, which is what refuses "1." and "1e".
    bool Digits() {
        const size_t start = at_;
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9')
            ++at_;
        return at_ > start;
    }

    std::string_view s_;
    size_t at_ = 0;
};

}  // namespace

std::string PreferencesToJson(const Values& values) {
    JsonWriter json;
    json.BeginObject();
    for (const auto& [key, value] : values) {
        json.Key(key);
        json.Value(value);
    }
    json.EndObject();
    return json.Str();
}

std::optional<Values> PreferencesFromJson(std::string_view text, int& notIntegers) {
    notIntegers = 0;
    return FlatJson(text).Read(notIntegers);
}

StoragePreferences::StoragePreferences(IKeyValueStorage& storage, std::string item, ILog& log,
                                       std::string_view utcTime)
    : storage_(storage), item_(std::move(item)), log_(log) {
    const std::optional<std::string> text = storage_.Get(item_);
    // With no text to read the map stays empty, and nothing is written until the first change.
    if (!text) return;
    int notIntegers = 0;
    if (std::optional<Values> read = PreferencesFromJson(*text, notIntegers)) {
        values_ = std::move(*read);
        if (notIntegers > 0)
            log_.Warning("preferences: " + std::to_string(notIntegers) + " stored value" +
                         (notIntegers == 1 ? " is" : "s are") + " not an integer and read" +
                         (notIntegers == 1 ? "s" : "") + " 0 (" + item_ + ")");
        return;
    }
    // The raw text is copied before Save below replaces the item with an empty object.
    const std::string aside = item_ + ".broken-" + std::string(utcTime);
    const bool kept = storage_.Set(aside, *text);
    log_.Warning("preferences: '" + item_ + "' in the browser's storage is not readable; " +
                 (kept ? "kept aside as '" + aside + "'" : "could not keep it aside") +
                 " and starting fresh");
    std::lock_guard lock(mutex_);
    Save();
}

void StoragePreferences::Save() {
    if (storage_.Set(item_, PreferencesToJson(values_))) return;
    // The flag falls once and is not raised again, even if a later write succeeds, so the error is
    // logged for the first refusal only.
    if (persistent_)
        log_.Error(
            "preferences: the browser's storage refuses writes; this session's settings "
            "and progress will not be kept");
    persistent_ = false;
}

int32_t StoragePreferences::GetInt(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void StoragePreferences::SetInt(std::string_view key, int32_t value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), value);
    Save();
}

int32_t StoragePreferences::AddInt(std::string_view key, int64_t delta) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    // A missing key counts as 0, and the caller gets the sum whether or not Save can store it.
    const int32_t sum = SaturatingAdd(it == values_.end() ? 0 : it->second, delta);
    values_.insert_or_assign(std::string(key), sum);
    Save();
    return sum;
}

std::vector<std::pair<std::string, int32_t>> StoragePreferences::Written() {
    std::lock_guard lock(mutex_);
    return {values_.begin(), values_.end()};
}

}  // namespace platform

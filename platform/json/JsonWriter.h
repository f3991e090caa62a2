#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Streams one JSON value (usually an object or array) into a string the writer owns.
/// Commas and, when pretty, newlines and two-space indents are written as needed. Strings
/// are escaped and made valid UTF-8 (each ill-formed sequence becomes U+FFFD) so reports
/// survive arbitrary log text. Doubles print in the shortest form that reads back to the
/// same value; NaN and infinities, which JSON cannot hold, print as null.
///
/// A call that would make the text invalid JSON (Key outside an object, a value where a key
/// is due, an End that does not match, a second top-level value) is a programming error: it
/// asserts in debug builds and is dropped otherwise, so the output always stays valid.
class JsonWriter {
  public:
    explicit JsonWriter(bool pretty = false) : pretty_(pretty) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view name);

    void Value(bool value);
    void Value(int64_t value);
    void Value(uint64_t value);
    void Value(double value);
    /// Prints the float's own shortest form (0.1f as 0.1, not 0.10000000149011612).
    void Value(float value);
    void Value(std::string_view value);
    /// Without it a string literal would pick the bool overload.
    void Value(const char* value) { Value(std::string_view(value)); }
    void Value(std::nullptr_t);
    /// Any other integer type (int, size_t, ...) without a cast at the call site.
    template <std::integral T>
    requires(!std::same_as<T, bool>) void Value(T value) {
        if constexpr (std::is_signed_v<T>)
            Value(static_cast<int64_t>(value));
        else
            Value(static_cast<uint64_t>(value));
    }

    /// The text so far; valid JSON once Complete().
    const std::string& Str() const { return out_; }
    /// True when one top-level value has been written and every container is closed.
    bool Complete() const { return done_ && stack_.empty(); }

  private:
    struct Container {
        bool isObject;
        bool empty = true;
        bool keyPending = false;  // objects only: a key was written, its value is due
    };

    bool CanWriteValue() const;
    void BeforeValue();
    void Begin(bool isObject, char open);
    void End(bool isObject, char close);
    void NewLine(size_t depth);
    void WriteRaw(std::string_view text);
    void WriteString(std::string_view text);

    std::string out_;
    std::vector<Container> stack_;
    bool pretty_;
    bool done_ = false;
};

}  // namespace platform

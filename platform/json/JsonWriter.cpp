/*
 * Appends JSON text to one string, using a stack of open containers to decide whether a call is
 * allowed and which separator precedes it. Values and opening brackets first pass CanWriteValue,
 * then BeforeValue writes the separator or uses up the pending key. When the stack is empty after
 * a write, the top-level value is finished and further values are refused.
 */
#include "platform/json/JsonWriter.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>

namespace platform {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr size_t kIndent = 2;

// Debug builds stop at the faulty call; release builds drop it and keep the text valid.
bool Allowed(bool ok) {
    assert(ok && "JsonWriter call would produce invalid JSON");
    return ok;
}

struct SequenceRule {
    size_t length;
    unsigned char secondLow, secondHigh;  // the second byte's range excludes overlong forms,
                                          // surrogates and code points past U+10FFFF
};

// Length 0: the byte cannot start a sequence.
SequenceRule RuleFor(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    // Must come before the E1 to EF test, which also covers ED but would allow second bytes up to
    // BF.
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

template <typename T>
void AppendNumber(std::string& out, T value) {
    // 32 characters are enough: 64-bit integers need at most 20 and the shortest form of a double
    // at most 24, so the conversion cannot run out of room.
    std::array<char, 32> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

}  // namespace

bool JsonWriter::CanWriteValue() const {
    if (stack_.empty()) return !done_;
    return stack_.back().isObject ? stack_.back().keyPending : true;
}

// Inside an object, Key has already written the comma and line break, so only its flag is cleared
// here. Array elements get both now.
void JsonWriter::BeforeValue() {
    if (stack_.empty()) return;
    Container& top = stack_.back();
    if (top.isObject) {
        top.keyPending = false;
        return;
    }
    if (!top.empty) out_ += ',';
    top.empty = false;
    NewLine(stack_.size());
}

void JsonWriter::NewLine(size_t depth) {
    if (!pretty_) return;
    out_ += '\n';
    out_.append(depth * kIndent, ' ');
}

void JsonWriter::WriteRaw(std::string_view text) {
    if (!Allowed(CanWriteValue())) return;
    BeforeValue();
    out_ += text;
    if (stack_.empty()) done_ = true;
}

void JsonWriter::Begin(bool isObject, char open) {
    if (!Allowed(CanWriteValue())) return;
    BeforeValue();
    out_ += open;
    // Pushed only after BeforeValue, which must see the parent on top of the stack, not the new
    // container.
    stack_.push_back({isObject});
}

void JsonWriter::End(bool isObject, char close) {
    // A pending key also blocks the end, since closing then would leave a name without a value, as
    // in {"a":}.
    if (!Allowed(!stack_.empty() && stack_.back().isObject == isObject &&
                 !stack_.back().keyPending))
        return;
    const bool empty = stack_.back().empty;
    stack_.pop_back();
    // Popping first gives the closing bracket its parent's indent. An empty container stays on one
    // line, as {} or [].
    if (!empty) NewLine(stack_.size());
    out_ += close;
    if (stack_.empty()) done_ = true;
}

void JsonWriter::BeginObject() {
    Begin(true, '{');
}
void JsonWriter::EndObject() {
    End(true, '}');
}
void JsonWriter::BeginArray() {
    Begin(false, '[');
}
void JsonWriter::EndArray() {
    End(false, ']');
}

void JsonWriter::Key(std::string_view name) {
    if (!Allowed(!stack_.empty() && stack_.back().isObject && !stack_.back().keyPending)) return;
    Container& top = stack_.back();
    if (!top.empty) out_ += ',';
    top.empty = false;
    top.keyPending = true;
    NewLine(stack_.size());
    WriteString(name);
    out_ += pretty_ ? ": " : ":";
}

void JsonWriter::Value(bool value) {
    WriteRaw(value ? "true" : "false");
}
void JsonWriter::Value(std::nullptr_t) {
    WriteRaw("null");
}

void JsonWriter::Value(int64_t value) {
    std::string text;
    AppendNumber(text, value);
    WriteRaw(text);
}

void JsonWriter::Value(uint64_t value) {
    std::string text;
    AppendNumber(text, value);
    WriteRaw(text);
}

void JsonWriter::Value(double value) {
    // to_chars would print words such as inf or nan here, which are not JSON.
    if (!std::isfinite(value)) return WriteRaw("null");
    std::string text;
    AppendNumber(text, value);
    WriteRaw(text);
}

void JsonWriter::Value(float value) {
    if (!std::isfinite(value)) return WriteRaw("null");
    std::string text;
    AppendNumber(text, value);
    WriteRaw(text);
}

void JsonWriter::Value(std::string_view value) {
    if (!Allowed(CanWriteValue())) return;
    BeforeValue();
    WriteString(value);
    if (stack_.empty()) done_ = true;
}

void JsonWriter::WriteString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_ += '"';
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += char(c);
            } else if (c < 0x20) {
                out_ += "\\u00";
                out_ += kHex[c >> 4];
                out_ += kHex[c & 0xF];
            } else {
                out_ += char(c);
            }
            ++i;
            continue;
        }
        // A well-formed sequence is copied; an ill-formed one is replaced up to the first
        // byte that cannot continue it, and that byte is looked at afresh.
        const SequenceRule rule = RuleFor(c);
        size_t end = i + 1;
        // Stops at the first unsuitable byte or at the end of the text. For E2 82 41, end stops on
        // 41, so the first two bytes become one replacement and the A is then copied. With length
        // 0 the loop is skipped and one byte is replaced.
        for (size_t k = 1; k < rule.length && end < text.size(); ++k, ++end) {
            const auto b = static_cast<unsigned char>(text[end]);
            const unsigned char low = k == 1 ? rule.secondLow : 0x80;
            const unsigned char high = k == 1 ? rule.secondHigh : 0xBF;
            if (b < low || b > high) break;
        }
        if (rule.length != 0 && end - i == rule.length)
            out_.append(text.substr(i, rule.length));
        else
            out_ += kReplacement;
        // end is at least i + 1, so every pass moves forward and the loop ends.
        i = end;
    }
    out_ += '"';
}

}  // namespace platform

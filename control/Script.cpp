/*
 * Reads a timed script into a list of actions and hands them out as the run's clock advances.
 * LoadScript passes the file's text to ParseScript, which cuts it into lines, strips comments,
 * splits words and has ParseAction check the arguments against the kActions table. The first error
 * ends parsing and drops the actions gathered so far, so a caller gets either the whole script or
 * a message. Words are views into the script text, while finished actions own copies of their
 * names. ScriptPlayer keeps the sorted list and an index that only moves forward.
 */
#include "control/Script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace app {
namespace {

// One row of the action table. Only `argumentCount` is checked; `arguments` is message text, so
// the two must be changed together. An action that takes arguments also needs a case in
// ParseAction's switch to store them.
struct ActionSpec {
    std::string_view word;
    ActionKind kind;
    std::string_view arguments;  // as shown in messages; one word per argument
    size_t argumentCount;
};

constexpr std::array kActions = {
    ActionSpec{"press", ActionKind::Press, "NAME", 1},
    ActionSpec{"axis", ActionKind::Axis, "H V", 2},
    ActionSpec{"hold", ActionKind::Hold, "BUTTON", 1},
    ActionSpec{"release", ActionKind::Release, "BUTTON", 1},
    ActionSpec{"type", ActionKind::Type, "TEXT", 1},
    ActionSpec{"ad", ActionKind::Ad, "finish|skip|fail", 1},
    ActionSpec{"report", ActionKind::Report, "", 0},
    ActionSpec{"quit", ActionKind::Quit, "", 0},
};

// A newline is not listed because ParseScript has already cut the text there. Counting '\r' as
// space lets files with CRLF line ends parse like the others.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// A '#' at the start of a line or after white space starts a comment; one glued to a word
// is part of the word (and then makes it invalid).
std::string_view StripComment(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
    return line;
}

// The words point into `line` rather than copying it; ParseScript relies on this to work out where
// the third argument position begins.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !IsSpace(line[i]))
            ++i;
        // Trailing white space leaves `start` at the end of the line, and this test keeps that
        // from adding an empty word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Accepts the text only if the number uses all of it: "1.5x" stops at the 'x' and is refused.
// from_chars also reads "inf" and "nan", hence the finite check, and it takes no leading '+'.
template <typename T>
std::optional<T> ReadFinite(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool IsIdentifier(std::string_view s) {
    auto isStart = [](char c) {
        return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    auto isRest = [&](char c) { return isStart(c) || (c >= '0' && c <= '9'); };
    return !s.empty() && isStart(s[0]) && std::all_of(s.begin() + 1, s.end(), isRest);
}

// Splits at the first dot only. "A.B.C" leaves "B.C" as the second half, which fails because a dot
// is no identifier character; "A." and ".B" fail on their empty half.
bool IsOperationName(std::string_view s) {
    const size_t dot = s.find('.');
    if (dot == std::string_view::npos) return IsIdentifier(s);
    return IsIdentifier(s.substr(0, dot)) && IsIdentifier(s.substr(dot + 1));
}

std::string KnownButtons() {
    std::string list;
    for (std::string_view button : kScriptButtons)
        list += (list.empty() ? "" : ", ") + std::string(button);
    return list;
}

// "press, axis, ... or quit", from the table, so that a new action is one row.
std::string KnownActions() {
    std::string list;
    for (size_t i = 0; i < kActions.size(); ++i) {
        // With eight rows, index 0 gets no separator, 1 to 6 get a comma and 7 gets " or ".
        const char* separator = i == 0 ? "" : i + 1 == kActions.size() ? " or " : ", ";
        list += separator + std::string(kActions[i].word);
    }
    return list;
}

// Bytes that a terminal would not show as they are (a NUL, which would also end a C string,
// escape sequences) are written as \xNN.
std::string Quoted(std::string_view s) {
    std::string out = "'";
    for (const char c : s) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control bytes;
        // unsigned, they pass through, so UTF-8 text stays readable. An escape byte 0x1b splits
        // into 1 and 11 and is written as \x1b.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
            continue;
        }
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
    return out + "'";
}

// Fills `action` from the words after `at SECONDS`; returns the error message, or empty.
// `rest` is the line after the action's word (comment stripped), for actions that take it
// whole.
std::string ParseAction(const std::vector<std::string_view>& words, std::string_view rest,
                        ScriptAction& action) {
    // The caller must have made sure that there are at least three words.
    const std::string_view word = words[2];
    const auto spec = std::find_if(kActions.begin(), kActions.end(),
                                   [&](const ActionSpec& s) { return s.word == word; });
    if (spec == kActions.end())
        return "unknown action " + Quoted(word) + " (expected " + KnownActions() + ")";
    // Typed text is the rest of the line, spaces inside it included.
    const size_t given =
        spec->kind == ActionKind::Type ? (words.size() > 3 ? 1 : 0) : words.size() - 3;
    // This check is what makes words[3] and words[4] valid in the switch below. "at 1 press A B"
    // has five words, so two arguments are given and it is refused, while "at 1 type A B" counts
    // as one.
    if (given != spec->argumentCount) {
        std::string expected =
            spec->argumentCount == 0
                ? "no arguments"
                : std::to_string(spec->argumentCount) +
                      (spec->argumentCount == 1 ? " argument (" : " arguments (") +
                      std::string(spec->arguments) + ")";
        return std::string(word) + " takes " + expected + ", got " + std::to_string(given);
    }
    action.kind = spec->kind;
    switch (spec->kind) {
        case ActionKind::Press:
            if (!IsOperationName(words[3]))
                return "press: " + Quoted(words[3]) +
                       " is not an operation name (Operation or Class.Operation)";
            action.name = words[3];
            break;
        case ActionKind::Axis: {
            const auto h = ReadFinite<float>(words[3]);
            if (!h) return "axis: H must be a finite number, got " + Quoted(words[3]);
            const auto v = ReadFinite<float>(words[4]);
            if (!v) return "axis: V must be a finite number, got " + Quoted(words[4]);
            action.h = *h;
            action.v = *v;
            break;
        }
        case ActionKind::Hold:
        case ActionKind::Release:
            if (std::find(kScriptButtons.begin(), kScriptButtons.end(), words[3]) ==
                kScriptButtons.end())
                return std::string(word) + ": unknown button " + Quoted(words[3]) +
                       " (known: " + KnownButtons() + ")";
            action.name = words[3];
            break;
        case ActionKind::Type: {
            // `rest` starts at a word, so only its end needs trimming; this also drops the space
            // before a stripped comment and the '\r' of a CRLF line.
            size_t end = rest.size();
            while (end > 0 && IsSpace(rest[end - 1]))
                --end;
            action.name = rest.substr(0, end);
            break;
        }
        case ActionKind::Ad:
            if (std::find(kAdEnds.begin(), kAdEnds.end(), words[3]) == kAdEnds.end())
                return "ad: " + Quoted(words[3]) + " is not finish, skip or fail";
            action.name = words[3];
            break;
        case ActionKind::Report:
        case ActionKind::Quit:
            break;
    }
    return {};
}

}  // namespace

ScriptParseResult ParseScript(std::string_view text, std::string_view fileName) {
    ScriptParseResult result;
    // Builds a fresh result, so actions already parsed from earlier lines are not returned with
    // the error.
    auto fail = [&](int line, const std::string& message) {
        return ScriptParseResult{
            {}, std::string(fileName) + ":" + std::to_string(line) + ": " + message};
    };
    std::string_view previousTime;
    int previousLine = 0;
    int lineNumber = 0;
    // Editors may begin a UTF-8 file with a byte-order mark; it is not part of the first line.
    size_t start = text.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
    // The bound is inclusive so that a last line without a newline, or an empty text, ends
    // cleanly. For "a\n" the first pass sets `start` to 2, the second sees an empty line and sets
    // it to 3, and the loop stops.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view rawLine = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Measured before the comment is stripped, so a long comment counts towards the limit too.
        if (rawLine.size() > kMaxScriptLineBytes)
            return fail(lineNumber, "the line is longer than " +
                                        std::to_string(kMaxScriptLineBytes) + " bytes");
        const std::string_view content = StripComment(rawLine);
        const std::vector<std::string_view> words = Words(content);
        if (words.empty()) continue;
        if (words[0] != "at")
            return fail(lineNumber, "expected 'at SECONDS ACTION', got " + Quoted(words[0]));
        if (words.size() < 3)
            return fail(lineNumber, "expected 'at SECONDS ACTION', the " +
                                        std::string(words.size() < 2 ? "time" : "action") +
                                        " is missing");
        const auto time = ReadFinite<double>(words[1]);
        if (!time || *time < 0)
            return fail(lineNumber, "expected a time in seconds >= 0, got " + Quoted(words[1]));
        // Equal times pass. The message quotes the earlier time from the script text, as it was
        // written, not as a reformatted number.
        if (!result.actions.empty() && *time < result.actions.back().time)
            return fail(lineNumber, "time " + std::string(words[1]) + " is before time " +
                                        std::string(previousTime) + " on line " +
                                        std::to_string(previousLine) +
                                        "; times must not go backwards");
        // Report is only a placeholder kind; ParseAction overwrites it whenever it succeeds.
        ScriptAction action{*time, ActionKind::Report, {}, 0, 0, lineNumber};
        std::string_view rest;
        // Both pointers lie in the same text, so their difference is an offset. In "at 1 type a
        // b" it is 10, and `rest` keeps the two spaces between the letters that splitting into
        // words would lose.
        if (words.size() > 3) rest = content.substr(size_t(words[3].data() - content.data()));
        if (std::string error = ParseAction(words, rest, action); !error.empty())
            return fail(lineNumber, error);
        result.actions.push_back(std::move(action));
        previousTime = words[1];
        previousLine = lineNumber;
    }
    return result;
}

ScriptParseResult LoadScript(const std::string& path) {
    auto cannotRead = [&](int error) {
        return ScriptParseResult{{}, path + ": cannot read script: " + std::strerror(error)};
    };
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return cannotRead(errno);
    std::string text;
    std::array<char, 4096> buffer;
    size_t got = 0;
    // One byte past the limit tells a script that is too large (or endless, as /dev/zero is).
    while (text.size() <= kMaxScriptBytes &&
           (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
        text.append(buffer.data(), got);
    // Taken before fclose, which may change errno. EIO stands in when the stream failed but errno
    // is 0, since a 0 here would pass for success.
    const int error = !std::ferror(file) ? 0 : errno != 0 ? errno : EIO;
    std::fclose(file);
    if (error != 0) return cannotRead(error);
    // A file of exactly 1048576 bytes is still accepted. Since reading goes in blocks of up to
    // 4096, the text never grows more than one block past the limit.
    if (text.size() > kMaxScriptBytes)
        return {
            {},
            path + ": the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB"};
    return ParseScript(text, path);
}

// ParseScript already refuses times that go backwards, so the sort matters for lists built in
// other ways. Due needs the order, as it stops at the first action that is not yet due.
ScriptPlayer::ScriptPlayer(std::vector<ScriptAction> actions) : actions_(std::move(actions)) {
    std::stable_sort(actions_.begin(), actions_.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.time < b.time; });
}

// Returns copies and moves `next_` past them, so no action is handed out twice, even if the clock
// goes back. If it jumps from 0 to 2, actions at 0.5 and 1 come out together. A frame start
// rounded to 0.4999999999 still reaches an action at 0.5, because the slack lifts it to
// 0.5000000009.
std::vector<ScriptAction> ScriptPlayer::Due(double runTime) {
    std::vector<ScriptAction> due;
    while (next_ < actions_.size() && actions_[next_].time <= runTime + kScriptTimeSlack)
        due.push_back(actions_[next_++]);
    return due;
}

}  // namespace app

/*
 * Reads JSON text by recursive descent, with one cursor moving forward through the text and no
 * separate token step. Value picks a branch from the first character after white space and calls
 * itself for the members of arrays and objects, and Str decodes both keys and string values.
 * Malformed input that a step detects ends the parse with an exception that gives the offset, so
 * no partial result is returned.
 */
#include "support/MiniJson.h"

#include <cstdlib>

namespace testing_support {
namespace {

// The view does not own its text, which must outlive the parse. `i` is the offset of the next
// unread character.
struct Parser {
    std::string_view s;
    size_t i = 0;

    [[noreturn]] void Fail(const char* what) {
        throw std::runtime_error(std::string("json: ") + what + " at offset " + std::to_string(i));
    }
    void Space() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t'))
            ++i;
    }
    // White space is skipped even when the character does not match, so a failed try can still
    // move the cursor, though never past anything meaningful.
    bool Eat(char c) {
        Space();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Eat(c)) Fail("unexpected character");
    }
    // Skips no white space itself; Value has done so and has checked that `i` is inside the text,
    // which substr needs.
    bool Word(std::string_view w) {
        if (s.substr(i, w.size()) == w) {
            i += w.size();
            return true;
        }
        return false;
    }
    std::string Str() {
        Expect('"');
        std::string out;
        while (i < s.size() && s[i] != '"') {
            char c = s[i++];
            // The cast matters where char is signed: the bytes of UTF-8 text from 0x80 up would be
            // negative and would count as control characters.
            if (static_cast<unsigned char>(c) < 0x20) Fail("control character in string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= s.size()) Fail("bad escape");
            char e = s[i++];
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
                    if (i + 4 > s.size()) Fail("bad \\u escape");
                    unsigned cp =
                        unsigned(std::strtoul(std::string(s.substr(i, 4)).c_str(), nullptr, 16));
                    i += 4;
                    // Writes the code as one, two or three bytes of UTF-8. For example, 00E9 takes
                    // the middle branch and becomes C3 A9, and 20AC takes the last and becomes E2
                    // 82 AC.
                    if (cp < 0x80) {
                        out += char(cp);
                    } else if (cp < 0x800) {
                        out += char(0xC0 | (cp >> 6));
                        out += char(0x80 | (cp & 0x3F));
                    } else {
                        out += char(0xE0 | (cp >> 12));
                        out += char(0x80 | ((cp >> 6) & 0x3F));
                        out += char(0x80 | (cp & 0x3F));
                    }
                    break;
                }
                default:
                    Fail("bad escape");
            }
        }
        // The loop also stops at the end of the text, and then this reports the missing quote.
        Expect('"');
        return out;
    }
    Json Value() {
        Space();
        if (i >= s.size()) Fail("unexpected end");
        Json j;
        char c = s[i];
        if (c == '{') {
            ++i;
            auto obj = std::make_shared<Json::Object>();
            // An empty object is settled here because the loop demands a key. For the same reason
            // a comma before the closing brace fails. A repeated key keeps its last value.
            if (!Eat('}')) {
                do {
                    Space();
                    std::string key = Str();
                    Expect(':');
                    (*obj)[key] = Value();
                } while (Eat(','));
                Expect('}');
            }
            j.value = obj;
        } else if (c == '[') {
            ++i;
            auto arr = std::make_shared<Json::Array>();
            if (!Eat(']')) {
                do
                    arr->push_back(Value());
                while (Eat(','));
                Expect(']');
            }
            j.value = arr;
        } else if (c == '"') {
            j.value = Str();
        } else if (Word("true")) {
            j.value = true;
        } else if (Word("false")) {
            j.value = false;
        } else if (Word("null")) {
            j.value = nullptr;
        } else {
            char* end = nullptr;
            // strtod needs a terminated string, which a view does not promise, so it works on a
            // copy. With "12.5," it stops after four characters, and the cursor moves on to the
            // comma.
            std::string tmp(s.substr(i, 64));
            double d = std::strtod(tmp.c_str(), &end);
            if (end == tmp.c_str()) Fail("bad value");
            i += size_t(end - tmp.c_str());
            j.value = d;
        }
        return j;
    }
};

}  // namespace

Json ParseJson(std::string_view text) {
    Parser p{text};
    Json j = p.Value();
    p.Space();
    // The text "1 2" fails here at offset 2, as a second value is left over.
    if (p.i != text.size()) p.Fail("trailing characters");
    return j;
}

}  // namespace testing_support

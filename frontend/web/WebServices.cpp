/*
 * Connects the game's log, sleep setting, links and preferences to the browser through small
 * JavaScript functions defined with EM_JS. Text crosses as pointers to null-terminated UTF-8, and
 * outcomes come back as integers or an allocated buffer. Storage exceptions are caught on the
 * JavaScript side, so C++ sees a plain failure value.
 */
#include "frontend/web/WebServices.h"

#include <emscripten.h>

#include <cstdlib>
#include <ctime>

namespace frontend {
namespace {

// clang-format off
EM_JS(void, JsConsole, (int level, const char* line), {
    const text = UTF8ToString(line);
    if (level >= 2) console.error(text); else if (level == 1) console.warn(text); else console.log(text);
});

EM_JS(void, JsWakeLock, (int hold), {
    const page = window.snakeArenaPage;
    if (page) page.setWakeLock(!!hold);
});

// Returns 0 when the browser gives no window; otherwise clears the opener, so the new tab has no
// handle on the game's page.
EM_JS(int, JsOpenTab, (const char* url), {
    const opened = window.open(UTF8ToString(url), "_blank");
    if (!opened) return 0;
    try { opened.opener = null; } catch (e) {}
    return 1;
});

// Returns a malloc'd copy of the item's text, or 0 when there is none.
EM_JS(char*, JsStorageGet, (const char* key), {
    let value = null;
    try { value = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { return 0; }
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

// setItem throws when storage is full or denied, which becomes 0 here and false in Set.
EM_JS(int, JsStorageSet, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

}  // namespace

void WebLog::Write(platform::LogLevel level, std::string_view line) {
    kept_.Write(level, line);
    const std::string text = std::string(platform::LevelName(level)) + ": " + std::string(line);
    JsConsole(int(level), text.c_str());
}

void WebApplication::ApplySleepTimeout(int seconds) {
    JsWakeLock(seconds == kNeverSleep ? 1 : 0);
}

bool WebUrlOpener::OpenChecked(const std::string& address) {
    if (!JsOpenTab(address.c_str())) {
        Log().Warning("could not open " + address + ": the browser blocked the new tab");
        return false;
    }
    return true;
}

std::optional<std::string> BrowserStorage::Get(std::string_view key) {
    // The view may lack a terminator, so a temporary string supplies one for the length of the
    // call.
    char* value = JsStorageGet(std::string(key).c_str());
    if (!value) return std::nullopt;
    std::string text(value);
    // The buffer came from _malloc and belongs to this caller, so it is released once copied.
    std::free(value);
    return text;
}

bool BrowserStorage::Set(std::string_view key, std::string_view value) {
    return JsStorageSet(std::string(key).c_str(), std::string(value).c_str()) != 0;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

}  // namespace frontend

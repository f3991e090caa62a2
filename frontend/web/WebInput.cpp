#include "frontend/web/WebInput.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "frontend/core/EscapeKey.h"
#include "frontend/core/MenuKeys.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"

namespace frontend {
namespace {

constexpr const char* kCanvas = "#canvas";

// clang-format off
EM_JS(void, JsTextInput, (int on), {
    const page = window.snakeArenaPage;
    if (page) page.textInput(!!on);
});
// clang-format on

WebInput& Of(void* self) {
    return *static_cast<WebInput*>(self);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    WebInput& input = Of(self);
    const float k = input.PixelsPerPoint();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const PointerId id = PointerId(t.identifier) & 0x7FFFFFFF;  // never the mouse's id
        const float x = float(t.targetX) * k, y = float(t.targetY) * k;
        if (input.HouseAd().Showing()) {
            // The video takes the finger; one the game held from before is let go unclicked.
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                input.HouseAd().Down(id, x, y);
            } else if (type != EMSCRIPTEN_EVENT_TOUCHMOVE) {
                if (type == EMSCRIPTEN_EVENT_TOUCHEND) input.HouseAd().Up(id, x, y);
                input.Pointers().Up(id, -1e9f, -1e9f, input.Shown());
            }
            continue;
        }
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                input.Pointers().Down(id, x, y, input.Shown());
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                input.Pointers().Move(id, x, y, input.Shown());
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                input.Pointers().Up(id, x, y, input.Shown());
                break;
            default:
                input.Pointers().Up(id, -1e9f, -1e9f, input.Shown());
                break;  // cancelled
        }
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    WebInput& input = Of(self);
    const float k = input.PixelsPerPoint();
    const float x = float(e->targetX) * k, y = float(e->targetY) * k;
    if (input.HouseAd().Showing()) {
        if (e->button == 0 && type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            input.HouseAd().Down(kMousePointer, x, y);
        } else if (e->button == 0 && type == EMSCRIPTEN_EVENT_MOUSEUP) {
            input.HouseAd().Up(kMousePointer, x, y);
            input.Pointers().Up(kMousePointer, -1e9f, -1e9f, input.Shown());
        }
        return EM_FALSE;
    }
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button == 0) input.Pointers().Down(kMousePointer, x, y, input.Shown());
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button == 0) input.Pointers().Up(kMousePointer, x, y, input.Shown());
            break;
        default:
            input.Pointers().Move(kMousePointer, x, y, input.Shown());
            break;
    }
    return EM_FALSE;
}

// The page lost the keyboard and the mouse (another window, another tab): what was held is
// let go, as the window does when it loses focus.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    Of(self).Cancel();
    return EM_FALSE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    WebInput& input = Of(self);
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        input.KeyDown(e->code, e->repeat);
    } else {
        input.KeyUp(e->code);
    }
    // While a field has focus every key goes on to the hidden text box, which types it.
    // Otherwise arrows and Space would scroll a page; here they steer and sprint.
    if (input.Pointers().FocusedField()) return EM_FALSE;
    const std::string code = e->code;
    return code.rfind("Arrow", 0) == 0 || code == "Space";
}

}  // namespace

WebInput::WebInput(PointerRouter& pointers, const DrawList& shown, const float& pixelsPerPoint,
                   HouseAdScreen& houseAd, CharacterCheck drawable)
    : pointers_(pointers),
      shown_(shown),
      pixelsPerPoint_(pixelsPerPoint),
      houseAd_(houseAd),
      drawable_(std::move(drawable)) {
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
    // A drag that ends outside the page still lets go (the canvas covers the page from its
    // top-left corner, so the window's coordinates are the canvas's).
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlur);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
}

void WebInput::KeyDown(const std::string& code, bool repeat) {
    keys_.insert(code);
    if (houseAd_.Showing()) {
        if (!repeat && code == "Escape") houseAd_.Close();
        return;
    }
    if (pointers_.FocusedField()) {
        // Deleting comes from the hidden text box, as typing does (Backspace(), below).
        if (code == "Enter" || code == "NumpadEnter" || code == "Escape") pointers_.Unfocus();
        return;
    }
    if (repeat) return;
    if (code == "KeyL") toggles_.leaderboard = !toggles_.leaderboard;
    if (code == "KeyM") toggles_.minimap = !toggles_.minimap;
    if (code == "Enter" || code == "NumpadEnter") {
        if (platform::Button* main = KeyControl(shown_, platform::KeyRole::Main)) main->Press();
    }
    if (code == "Escape") {
        if (platform::Button* back = KeyControl(shown_, platform::KeyRole::Back)) {
            back->Press();
            return;
        }
        // Else the control a player would reach for: close the settings, else resume, else
        // pause; with none of them on top (a menu is open) it does nothing.
        if (platform::Button* button = EscapeTarget(shown_)) button->Press();
    }
}

void WebInput::Cancel() {
    pointers_.Cancel();
    keys_.clear();
}

LiveControls WebInput::Live() {
    LiveControls live;
    const bool typing = pointers_.FocusedField() != nullptr;
    if (pointers_.StickHeld()) {
        live.stickActive = true;
        live.stick = pointers_.Stick();
    } else if (!typing) {
        const bool left = Key("ArrowLeft") || Key("KeyA");
        const bool right = Key("ArrowRight") || Key("KeyD");
        const bool up = Key("ArrowUp") || Key("KeyW");
        const bool down = Key("ArrowDown") || Key("KeyS");
        live.stickActive = left || right || up || down;
        live.stick = StickFromKeys(left, right, up, down);
    }
    live.heldButtons = pointers_.HeldButtons();
    const bool spaceSprints = !typing && Key("Space") && !pointers_.Holding(platform::Input::kJump);
    if (spaceSprints) live.heldButtons.emplace_back(platform::Input::kJump);
    pointers_.SetKeyHeld(spaceSprints
                             ? std::vector<std::string>{std::string(platform::Input::kJump)}
                             : std::vector<std::string>{});
    return live;
}

void WebInput::SyncTextInput() {
    const bool want = pointers_.FocusedField() != nullptr;
    if (want == textInput_) return;
    textInput_ = want;
    JsTextInput(want ? 1 : 0);
}

void WebInput::Type(const std::string& text) {
    if (platform::InputField* field = pointers_.FocusedField())
        field->Type(KeepDrawable(text, drawable_));
}

void WebInput::Backspace() {
    if (platform::InputField* field = pointers_.FocusedField()) field->Backspace();
}

}  // namespace frontend

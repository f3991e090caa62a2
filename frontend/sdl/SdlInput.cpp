/*
 * Turns SDL's events and keyboard state into game controls. Handle passes pointer events to the
 * router and key presses to HandleKey, which edits the focused field or works the panels. Live
 * reads what is held at the moment, and SyncTextInput switches SDL's text input to match the
 * focus. The router's focused field decides throughout whether the keyboard types or plays.
 */
#include "frontend/sdl/SdlInput.h"

#include <SDL.h>

#include "frontend/core/EscapeKey.h"
#include "frontend/core/MenuKeys.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"

namespace frontend {

// Only a finger whose id equals the mouse's is moved, to the number just below, so that a touch
// and the mouse are not taken for one pointer.
PointerId FingerPointer(int64_t finger) {
    return finger == kMousePointer ? kMousePointer - 1 : PointerId(finger);
}

// textInput_ starts from SDL's real state, since SDL may already have text input on. The first
// SyncTextInput without a focused field then turns it off.
SdlInput::SdlInput(PointerRouter& pointers, CharacterCheck drawable)
    : pointers_(pointers),
      drawable_(std::move(drawable)),
      textInput_(SDL_IsTextInputActive() == SDL_TRUE) {}

void SdlInput::Handle(const SDL_Event& e, const DrawList& shown, float pixelsPerPoint) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes up from touches are skipped here and below, or one tap
            // would count as two pointers. Real ones arrive in window points: x 100 at 2 pixels
            // per point is pixel 200.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pointers_.Down(kMousePointer, float(e.button.x) * pixelsPerPoint,
                               float(e.button.y) * pixelsPerPoint, shown);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pointers_.Up(kMousePointer, float(e.button.x) * pixelsPerPoint,
                             float(e.button.y) * pixelsPerPoint, shown);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                pointers_.Move(kMousePointer, float(e.motion.x) * pixelsPerPoint,
                               float(e.motion.y) * pixelsPerPoint, shown);
            break;
        case SDL_FINGERDOWN:
            // Touch positions are fractions of the window, so they scale by the drawn list's size
            // and not by pixelsPerPoint.
            pointers_.Down(FingerPointer(e.tfinger.fingerId), e.tfinger.x * shown.width,
                           e.tfinger.y * shown.height, shown);
            break;
        case SDL_FINGERMOTION:
            pointers_.Move(FingerPointer(e.tfinger.fingerId), e.tfinger.x * shown.width,
                           e.tfinger.y * shown.height, shown);
            break;
        case SDL_FINGERUP:
            pointers_.Up(FingerPointer(e.tfinger.fingerId), e.tfinger.x * shown.width,
                         e.tfinger.y * shown.height, shown);
            break;
        case SDL_WINDOWEVENT:
            // A release may go to another window once focus is gone, so held pointers are dropped
            // now rather than left stuck.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointers_.Cancel();
            break;
        case SDL_TEXTINPUT:
            // Text that arrives with no field focused is dropped.
            if (platform::InputField* field = pointers_.FocusedField())
                field->Type(KeepDrawable(e.text.text, drawable_));
            break;
        case SDL_KEYDOWN:
            HandleKey(e, shown);
            break;
        default:
            break;
    }
}

void SdlInput::HandleKey(const SDL_Event& e, const DrawList& shown) {
    platform::InputField* field = pointers_.FocusedField();
    const SDL_Keycode key = e.key.keysym.sym;
    // The field takes the key before any shortcut is looked at, so typing an "m" in a name does
    // not switch the minimap. Key repeats reach it too, so holding Backspace goes on erasing.
    if (field) {
        EditField(*field, e);
        return;
    }
    // A held key acts once; otherwise holding L would flicker the leaderboard.
    if (e.key.repeat) return;
    if (key == SDLK_l) toggles_.leaderboard = !toggles_.leaderboard;
    if (key == SDLK_m) toggles_.minimap = !toggles_.minimap;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        if (platform::Button* main = KeyControl(shown, platform::KeyRole::Main)) main->Press();
    }
    if (key == SDLK_ESCAPE) {
        // A back control wins over EscapeTarget, and the return keeps one key press from pressing
        // two buttons.
        if (platform::Button* back = KeyControl(shown, platform::KeyRole::Back)) {
            back->Press();
            return;
        }
        // Else the control a player would reach for: close the settings, else resume, else
        // pause; with none of them on top (a menu is open) it does nothing.
        if (platform::Button* button = EscapeTarget(shown)) button->Press();
    }
}

void SdlInput::EditField(platform::InputField& field, const SDL_Event& e) {
    const SDL_Keycode key = e.key.keysym.sym;
    // KMOD_GUI is the Command key on a Mac, so Cmd+V pastes there as Ctrl+V does elsewhere.
    const bool command = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    const bool paste = (command && key == SDLK_v) ||
                       ((e.key.keysym.mod & KMOD_SHIFT) != 0 && key == SDLK_INSERT) ||
                       key == SDLK_PASTE;
    if (paste) {
        // The field cleans what comes in: line breaks, control characters and broken bytes
        // are dropped, and the limit holds; characters the font cannot draw go first.
        if (char* clip = SDL_GetClipboardText()) {
            field.Type(KeepDrawable(clip, drawable_));
            // SDL hands over a copy of the clipboard that the caller must free.
            SDL_free(clip);
        }
        return;
    }
    switch (key) {
        case SDLK_BACKSPACE:
            field.Backspace();
            break;
        case SDLK_DELETE:
            field.Delete();
            break;
        case SDLK_LEFT:
            field.MoveCaret(-1);
            break;
        case SDLK_RIGHT:
            field.MoveCaret(1);
            break;
        case SDLK_HOME:
            field.CaretToStart();
            break;
        case SDLK_END:
            field.CaretToEnd();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_ESCAPE:
            // Enter and Escape only drop the focus here. HandleKey returns after EditField, so the
            // same press does not also work a panel's button.
            pointers_.Unfocus();
            break;
        default:
            break;
    }
}

LiveControls SdlInput::Live() {
    LiveControls live;
    // SDL owns this array, indexed by scancode, which is a key's place on the keyboard. Steering
    // therefore keeps the WASD positions on other layouts.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const bool typing = pointers_.FocusedField() != nullptr;
    // A held on-screen stick beats the keys, and it works even while a field has focus; the keys
    // steer only when nobody is typing.
    if (pointers_.StickHeld()) {
        live.stickActive = true;
        live.stick = pointers_.Stick();
    } else if (!typing) {
        const bool left = keys[SDL_SCANCODE_LEFT] || keys[SDL_SCANCODE_A];
        const bool right = keys[SDL_SCANCODE_RIGHT] || keys[SDL_SCANCODE_D];
        const bool up = keys[SDL_SCANCODE_UP] || keys[SDL_SCANCODE_W];
        const bool down = keys[SDL_SCANCODE_DOWN] || keys[SDL_SCANCODE_S];
        live.stickActive = left || right || up || down;
        live.stick = StickFromKeys(left, right, up, down);
    }
    live.heldButtons = pointers_.HeldButtons();
    // Space counts only while no pointer holds the same button, so Space does not add the name a
    // second time.
    const bool spaceSprints =
        !typing && keys[SDL_SCANCODE_SPACE] && !pointers_.Holding(platform::Input::kJump);
    if (spaceSprints) live.heldButtons.emplace_back(platform::Input::kJump);
    // Told on every call, with an empty list when Space is up, so that the control's light goes
    // out again.
    pointers_.SetKeyHeld(spaceSprints
                             ? std::vector<std::string>{std::string(platform::Input::kJump)}
                             : std::vector<std::string>{});
    return live;
}

void SdlInput::SyncTextInput(const DrawList& shown, float pixelsPerPoint) {
    const platform::InputField* field = pointers_.FocusedField();
    const bool want = field != nullptr;
    // SDL is called only when the wish changes, not on every frame.
    if (want == textInput_) return;
    textInput_ = want;
    if (!want) {
        SDL_StopTextInput();
        return;
    }
    // Where the field is, so that an on-screen keyboard or an input method's window keeps
    // clear of it (in window points, not pixels).
    const float k = pixelsPerPoint > 0 ? 1 / pixelsPerPoint : 1;
    for (const WidgetDraw& w : shown.widgets)
        if (w.kind == WidgetKind::Field && w.control == field->GetInstanceId()) {
            // At 2 pixels per point a field at x 300 is given as 150. The rectangle is set before
            // text input starts, so the keyboard opens knowing where the field is.
            SDL_Rect r{int(w.rect.x * k), int(w.rect.y * k), int(w.rect.width * k),
                       int(w.rect.height * k)};
            SDL_SetTextInputRect(&r);
        }
    SDL_StartTextInput();
}

}  // namespace frontend

#include "frontend/sdl/SdlInput.h"

#include <SDL.h>

#include "control/Controls.h"
#include "frontend/core/MenuKeys.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"

namespace frontend {
namespace {

constexpr std::string_view kPauseOperation = "PauseButton";

// Finger ids come from the system; keep them clear of the mouse's id.
PointerId FingerPointer(SDL_FingerID finger) {
    return finger == kMousePointer ? kMousePointer - 1 : PointerId(finger);
}

}  // namespace

SdlInput::SdlInput(PointerRouter& pointers)
    : pointers_(pointers), textInput_(SDL_IsTextInputActive() == SDL_TRUE) {}

void SdlInput::Handle(const SDL_Event& e, const DrawList& shown, platform::Scene& scene,
                      float pixelsPerPoint) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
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
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointers_.Cancel();
            break;
        case SDL_TEXTINPUT:
            if (platform::InputField* field = pointers_.FocusedField()) field->Type(e.text.text);
            break;
        case SDL_KEYDOWN:
            HandleKey(e, shown, scene);
            break;
        default:
            break;
    }
}

void SdlInput::HandleKey(const SDL_Event& e, const DrawList& shown, platform::Scene& scene) {
    platform::InputField* field = pointers_.FocusedField();
    const SDL_Keycode key = e.key.keysym.sym;
    if (field) {
        if (key == SDLK_BACKSPACE) field->Backspace();
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE) pointers_.Unfocus();
        return;
    }
    if (e.key.repeat) return;
    if (key == SDLK_l) toggles_.leaderboard = !toggles_.leaderboard;
    if (key == SDLK_m) toggles_.minimap = !toggles_.minimap;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        if (platform::Button* main = KeyControl(shown, platform::KeyRole::Main)) main->Press();
    }
    if (key == SDLK_ESCAPE) {
        if (platform::Button* back = KeyControl(shown, platform::KeyRole::Back)) {
            back->Press();
            return;
        }
        // No live pause control (a menu is open, or the game has none): Escape does nothing.
        app::PressControl(scene, kPauseOperation);
    }
}

LiveControls SdlInput::Live() const {
    LiveControls live;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const bool typing = pointers_.FocusedField() != nullptr;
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
    if (!typing && keys[SDL_SCANCODE_SPACE] && !pointers_.Holding(platform::Input::kJump))
        live.heldButtons.emplace_back(platform::Input::kJump);
    return live;
}

void SdlInput::SyncTextInput() {
    const bool want = pointers_.FocusedField() != nullptr;
    if (want == textInput_) return;
    textInput_ = want;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace frontend

/*
 * Keeps a nickname label current through one endless routine started before the first frame.
 */
#include "flow/AssignPlayerNickname.h"

#include "economy/ColorTemplate.h"
#include "snake/Snake.h"

namespace game {

void AssignPlayerNickname::BeforeFirstFrame() {
    StartRoutine(CheckForName());
}

platform::Routine AssignPlayerNickname::CheckForName() {
    for (;;) {
        // Waiting comes first so that each continue below still gives up the frame; otherwise a
        // missing player would make the loop spin forever.
        co_await platform::WaitEndOfFrame();
        const Snake* player = Snake::LivePlayer();
        if (!player) continue;
        platform::Label* label = textMesh.Get();
        if (!label) continue;
        if (const platform::InputField* field = playerNick.Get()) label->text = field->Text();
        const ColorTemplate* palette = player->colorTemplate.Get();
        if (palette && !palette->colors.empty()) label->color = palette->colors.front();
    }
}

}  // namespace game

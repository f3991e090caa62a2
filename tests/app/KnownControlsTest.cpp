/*
 * Checks how presses in a script are matched against the operations that controls are bound to.
 * The first test feeds CheckPresses a hand-made list of bindings and compares its whole error
 * text; the second asks BoundOperations for the bindings of the real game scene.
 */
#include "app/runner/KnownControls.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/runner/GameSession.h"

namespace {

TEST(KnownControls, EveryPressMustNameOneOperationThatAControlIsBoundTo) {
    // Two classes bind Close, so the bare name is ambiguous while Manage.Close is not.
    const std::vector<std::string> bound = {"GameManager.OnPlayButton", "SnakeHead.EndGameButton",
                                            "Manage.Close", "SkinManager.Close"};
    const struct {
        const char* name;
        std::string error;  // empty: the press is fine
    } cases[] = {
        {"OnPlayButton", ""},
        {"GameManager.OnPlayButton", ""},
        {"Manage.Close", ""},
        {"OnPlayButon",
         "s:3: press: no control of the game is bound to 'OnPlayButon' (did you mean "
         "OnPlayButton?)"},
        {"SnakeHead.OnPlayButton",
         "s:3: press: no control of the game is bound to 'SnakeHead.OnPlayButton' (did you mean "
         "GameManager.OnPlayButton?)"},
        {"Fly", "s:3: press: no control of the game is bound to 'Fly'"},
        {"Close",
         "s:3: press: 'Close' is bound on several classes (Manage.Close, SkinManager.Close): "
         "write Class.Operation"},
    };
    for (const auto& c : cases) {
        // The last number of an action is its script line, which the "s:3" in the messages
        // repeats. The Report action carries no name and must be passed over.
        const std::vector<app::ScriptAction> script = {
            {0, app::ActionKind::Report, {}, 0, 0, 1},
            {1, app::ActionKind::Press, c.name, 0, 0, 3},
        };
        EXPECT_EQ(app::CheckPresses(script, "s", bound), c.error) << c.name;
    }
}

// Controls that are hidden when the scene loads (the game-over and death menus) count too.
TEST(KnownControls, TheGameSceneBindsItsControlsShownOrNot) {
    // No frame is run, so the bindings are those present right after loading.
    app::GameSession session(1, 0.01f, nullptr);
    const auto bound = app::BoundOperations(session.Engine().GetScene());
    for (const char* op : {"GameManager.OnPlayButton", "GameManager.OnGameOverPlayButton",
                           "SnakeHead.EndGameButton"})
        EXPECT_NE(std::find(bound.begin(), bound.end(), op), bound.end()) << op;
}

}  // namespace

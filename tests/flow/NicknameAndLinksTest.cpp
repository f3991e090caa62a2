/*
 * Runs the shipped arena scene and checks two things a player can see: the nickname label that
 * copies the input field while a match is on, and the controls that hand a web address to the
 * opener. The fixture loads the arena and finds the nickname component first, so each test starts
 * at the main menu. Tests then press controls by operation name, let frames pass where an update
 * has to run, and read the label, the recording opener or the log.
 */
#include <gtest/gtest.h>

#include "control/Controls.h"
#include "economy/ColorTemplate.h"
#include "flow/AssignPlayerNickname.h"
#include "flow/GameManager.h"
#include "flow/Manage.h"
#include "flow/OutboundLinks.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/WorldAnchor.h"
#include "scene/Scenes.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "support/ShippedSceneFixture.h"

using namespace platform;
using testing_support::ShippedSceneFixture;

namespace {

class NicknameAndLinksTest : public ShippedSceneFixture {
  protected:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        LoadArena();
        nickname = scene().FindFirst<game::AssignPlayerNickname>();
        ASSERT_NE(nickname, nullptr);
    }
    void Press(const char* operation) {
        // PressControl answers with an empty string on success and with some text otherwise, so a
        // refused press fails here with the operation's name.
        ASSERT_EQ(app::PressControl(scene(), operation), "") << operation;
    }
    const Label& Tag() { return *nickname->textMesh; }
    InputField& Field() { return *nickname->playerNick; }
    static Color FirstColour(const game::Snake& snake) {
        return snake.colorTemplate->colors.front();
    }

    game::AssignPlayerNickname* nickname = nullptr;
};

TEST_F(NicknameAndLinksTest, TheTagFollowsTheFieldInThePlayersFirstColourOnlyWhileThePlayerLives) {
    const std::string savedText = Tag().text;
    const Color savedColour = Tag().color;
    ASSERT_EQ(app::TypeIntoField(scene(), "Ada"), "");
    Frames(3);
    EXPECT_EQ(Tag().text, savedText) << "no match yet: the saved text stays";
    EXPECT_EQ(Tag().color, savedColour);

    Press("OnPlayButton");
    EXPECT_NE(app::TypeIntoField(scene(), "x"), "") << "the field is on the hidden main menu";
    Frames(1);
    const game::Snake& player = *game::Snake::LivePlayer();
    EXPECT_EQ(Tag().text, "Ada");
    EXPECT_EQ(Tag().color, FirstColour(player));
    // Written straight to the component, because typing is refused once the main menu is hidden.
    Field().SetText("");
    Frames(1);
    EXPECT_EQ(Tag().text, "") << "an empty nickname is copied too";

    // One frame copies "Bo" while the snake still lives; the later text is set after the snake is
    // destroyed, so "Bo" must remain.
    Field().SetText("Bo");
    Frames(1);
    game::GameManager::instance->OnGameOver_Event();
    scene().Destroy(*game::GameManager::instance->playerSnake);
    Frames(1);
    Field().SetText("after the game over");
    Frames(3);
    EXPECT_EQ(Tag().text, "Bo") << "the label keeps its last text once the player is gone";
}

TEST_F(NicknameAndLinksTest, TheTagRidesOverThePlayersHead) {
    const auto* anchor = Tag().gameObject().GetComponent<WorldAnchor>();
    ASSERT_NE(anchor, nullptr);
    Press("OnPlayButton");
    Frames(1);
    // Compares addresses, so the anchor must follow this very head's transform and not merely sit
    // at the same place.
    EXPECT_EQ(anchor->target.Get(), &game::Snake::LivePlayer()->SnakeHead->transform());
}

TEST_F(NicknameAndLinksTest, EveryLinkHandsItsAddressToTheOpenerUnchanged) {
    Press("MainMenuGUI.OnShareButtonClick");
    Press("OnRateButtonClick");
    Press("Manage.SettingsButton");
    Press("MoreGames");
    Press("RateUs");
    const auto* rate = game::RateManager::instance.Get();
    const auto* manage = scene().FindFirst<game::Manage>();
    ASSERT_TRUE(rate && manage && game::ShareManager::instance);
    // Listed in press order. Five presses give four addresses, since opening the settings hands
    // over none.
    const std::vector<std::string> expected = {game::ShareManager::instance->shareURL,
                                               rate->androidAppStoreUrl, manage->moreGamesUrl,
                                               manage->storePagePrefix + application.Identifier()};
    EXPECT_EQ(urlOpener.Opened(), expected);
    for (const std::string& url : expected)
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    // The application identifier is appended directly, so the prefix has to end where the id value
    // begins.
    EXPECT_EQ(manage->storePagePrefix.substr(manage->storePagePrefix.size() - 3), "id=");
    EXPECT_NE(manage->moreGamesUrl.find("?id="), std::string::npos);
    EXPECT_NE(manage->moreGamesUrl.find("&hl=en"), std::string::npos);
    EXPECT_NE(rate->iOSAppStoreUrl, rate->androidAppStoreUrl);

    // Characters a shell would act on reach the opener as they are: it is data, not a command.
    game::ShareManager::instance->shareURL = "https://snakearena.example/s?a=1&b=$(reboot);`x`|y";
    Press("OnShareButtonClick");
    EXPECT_EQ(urlOpener.Opened().back(), game::ShareManager::instance->shareURL);
}

TEST_F(NicknameAndLinksTest, AnAddressTheOpenerRefusesIsLoggedAndNothingElseHappens) {
    Press("Manage.SettingsButton");
    Press("PrivacyPolicy");
    game::ShareManager::instance->shareURL = "file:///etc/passwd";
    Press("OnShareButtonClick");
    // The opener lists accepted addresses only. Both presses still succeed as presses, and the
    // refusals show up in the log.
    EXPECT_TRUE(urlOpener.Opened().empty());
    EXPECT_TRUE(log.Contains("PrivacyPolicy: did not open ''"));
    EXPECT_TRUE(log.Contains("did not open 'file:///etc/passwd'"));
    EXPECT_EQ(engine.TimeScale(), 1.0f);
}

}  // namespace

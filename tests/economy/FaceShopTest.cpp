/*
 * Drives the face shop by pressing controls in the arena scene, then checks what is stored in the
 * preferences, shown on the labels and written to the log. Within a fixture test, Start stores a
 * balance and loads the scene, OpenShop brings up the shop, and the presses follow. A press runs
 * no frame by itself, so the tests step frames where a label or the notice changes on a tick. Two
 * tests leave the fixture's engine aside: one opens two sessions on the same preference file, the
 * other runs the headless game with a script and reads its report.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/runner/GameSession.h"
#include "control/Controls.h"
#include "economy/FaceCatalogue.h"
#include "economy/FaceTile.h"
#include "economy/PreferenceKeys.h"
#include "economy/SkinManager.h"
#include "platform/render/SpriteRenderer.h"
#include "rewards/VideoReward.h"
#include "scene/Scenes.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "support/MiniJson.h"
#include "support/RunBinary.h"
#include "support/ShippedSceneFixture.h"

using namespace platform;
using game::SkinManager;
using testing_support::ShippedSceneFixture;

namespace {

// The reference is tested before it is followed, so an empty one, or one whose object has been
// destroyed, counts as not shown.
bool Shown(const Ref<GameObject>& object) {
    return object && object->IsLive();
}

/// The game's own arena scene, pressed as a player presses it.
class FaceShopTest : public ShippedSceneFixture {
  protected:
    // A negative amount leaves the stored balance alone, while 0 is written as a real balance. The
    // amount is stored before the scene loads, so the match menu comes up on it as it would after
    // an earlier session.
    void Start(int coins = -1) {
        if (coins >= 0) preferences.SetInt(game::keys::kCoins, coins);
        LoadArena();
        // The lines logged while loading are dropped, so a later read holds only what the test
        // itself caused.
        log.TakeNew();
    }
    // An empty string from PressControl means the press went through; other text is printed as the
    // failure. The assertion leaves only this helper, so the test goes on after a failed press.
    void Press(const std::string& operation) {
        ASSERT_EQ(app::PressControl(scene(), operation), "") << operation;
    }
    /// Opens the shop and lets its companion preview face 1.
    void OpenShop() {
        Press("SkinButton");
        Frames(1);
        log.TakeNew();
    }
    // Looks the manager up on each call, so after a reload it reaches the new one. A scene must be
    // loaded first, and the returned reference must not be kept across a reload.
    SkinManager& Shop() { return *SkinManager::Instance; }
    std::string Text(const Ref<Label>& label) { return label->text; }
    // The value is not held at 0: it goes negative when the notice keeps fading.
    float NoticeAlpha() { return Shop().NotEnoughCoins->color.a; }
    bool Marked() { return Shop().SkinApplied->drawn; }
    // Reading empties the log, so each call returns the lines written since the one before.
    std::vector<std::string> NewLogLines() {
        std::vector<std::string> lines;
        for (const LogLine& line : log.TakeNew())
            lines.push_back(line.text);
        return lines;
    }
    // A key that was never written is expected to read 0, the same as a face that is not owned or
    // no applied face.
    int32_t Pref(std::string_view key) { return preferences.GetInt(key); }
};

TEST_F(FaceShopTest, AFreshInstallationShowsNoCoinsThreeFreeFacesAndFaceFourForSale) {
    Start();
    EXPECT_EQ(application.SleepTimeout(), IApplication::kNeverSleep);
    EXPECT_EQ(Text(Shop().TotalCoins), "0");
    EXPECT_EQ(Shop().SelectedFace, 0) << "nothing previewed before the shop opens";

    OpenShop();
    EXPECT_EQ(Shop().SelectedFace, 1) << "the companion previews face 1 when the shop opens";
    EXPECT_EQ(Text(Shop().TotalCoinsFaceMenu), "0");
    // The order matters: face 4 comes last, so the statistics and the price checked after the loop
    // are those of face 4.
    for (int face = 1; face <= 4; ++face) {
        SCOPED_TRACE(face);
        Press("FaceButton" + std::to_string(face));
        EXPECT_EQ(Shop().MainImage->sprite, "face/" + std::to_string(face));
        EXPECT_EQ(Text(Shop().PriceText), face <= 3 ? "Free" : "500");
        EXPECT_EQ(Shown(Shop().SelectButtonP), face <= 3);
        EXPECT_EQ(Shown(Shop().BuyButtonP), face == 4);
        EXPECT_FALSE(Marked());
    }
    EXPECT_EQ(Text(Shop().CrawlSpeed), "1.1 x");
    EXPECT_EQ(Text(Shop().MaxSpeed), "1.4 x");
    EXPECT_EQ(Text(Shop().MaxLength), "1.1 M");
    EXPECT_EQ(Text(Shop().KillAccuracy), "72 %");
    EXPECT_EQ(Shop().Price, 500);
}

TEST_F(FaceShopTest, TheBuyControlOpensTheConfirmationOnlyWhenTheBalanceCoversThePrice) {
    struct Case {
        int32_t coins;
        bool confirms;
    };
    // 500 is exactly the price of face 4 and 499 is one short of it, which pins the comparison as
    // "at least". Preferences carry over from one case to the next, which works because no case
    // confirms the purchase.
    for (const Case c : {Case{500, true}, Case{499, false}, Case{0, false}, Case{30000, true}}) {
        SCOPED_TRACE(c.coins);
        Start(c.coins);
        OpenShop();
        // Read before the press, because a covered price must leave the notice as it was, whatever
        // its alpha is by then.
        const float before = NoticeAlpha();
        Press("FaceButton4");
        Press("BuyButton");
        EXPECT_EQ(Shown(Shop().BuyMenu), c.confirms);
        EXPECT_EQ(NoticeAlpha(), c.confirms ? before : 1.0f);
        EXPECT_EQ(Pref(game::keys::kCoins), c.coins) << "asking writes nothing";
        EXPECT_EQ(Pref("Face4"), 0);
    }
}

// The notice starts at 1 and loses 0.008 a tick: after 124 ticks 1 - 0.992 = 0.008 is left, and
// the 125th takes it to 0. Time is stopped before the press, so the whole fade runs at time scale
// 0.
TEST_F(FaceShopTest, TheNoticeFadesOverFrameTicksEvenWhileTheGameIsFrozen) {
    Start(499);
    OpenShop();
    Press("FaceButton4");
    engine.SetTimeScale(0);
    Press("BuyButton");
    Frames(124);
    EXPECT_GT(NoticeAlpha(), 0.0f) << "still faintly there after 124 ticks";
    Frames(1);
    EXPECT_LE(NoticeAlpha(), 0.0f) << "gone on the 125th";
    Frames(10);
    EXPECT_LT(NoticeAlpha(), 0.0f) << "and it keeps falling";
    const Label* words = scene().Find("NotEnoughCoinsText")->GetComponent<Label>();
    EXPECT_EQ(words->color.a, 0.0f) << "its words fade with it and stay at 0";
}

// The log line tells which state the shop found face 4 in: "else loop" when it is not owned, "2nd
// Loop" when it is owned but not applied, "1st Loop" when it is applied.
TEST_F(FaceShopTest, BuyingThenSelectingFaceFourMovesItThroughItsThreeStates) {
    Start(700);
    OpenShop();
    Press("FaceButton4");
    EXPECT_EQ(NewLogLines(), std::vector<std::string>{"else loop"});
    Press("BuyButton");
    Press("BuyYes");
    // 700 - 500 = 200: the price is taken once, at the confirmation.
    EXPECT_EQ(Pref(game::keys::kCoins), 200);
    EXPECT_EQ(Pref("Face4"), 1);
    EXPECT_EQ(Pref(game::keys::kApplySkin), 0) << "buying never applies the face";
    EXPECT_FALSE(Shown(Shop().BuyMenu));
    EXPECT_EQ(Text(Shop().PriceText), "Purchased");
    EXPECT_TRUE(Shown(Shop().SelectButtonP));
    EXPECT_FALSE(Shown(Shop().BuyButtonP));
    EXPECT_FALSE(Marked());
    EXPECT_EQ(NewLogLines(), std::vector<std::string>{"2nd Loop"});

    Press("SelectButton");
    EXPECT_EQ(Pref(game::keys::kApplySkin), 4);
    EXPECT_TRUE(Marked());
    EXPECT_EQ(NewLogLines(), std::vector<std::string>{"1st Loop"});

    Press("FaceButton2");
    Press("SelectButton");
    EXPECT_EQ(Pref(game::keys::kApplySkin), 2);
    EXPECT_TRUE(Marked());
    Press("FaceButton5");
    Press("FaceButton20");
    // The log was last read after face 4 was applied, so this covers four presses: face 2, its
    // select, face 5 and face 20.
    EXPECT_TRUE(NewLogLines().empty()) << "only face 4 writes its case to the log";
    Press("FaceButton4");
    EXPECT_EQ(Text(Shop().PriceText), "Purchased");
    EXPECT_FALSE(Marked()) << "owned, no longer applied";
    // The balance labels are read after a frame, since they follow the stored coins on a tick and
    // not at the purchase.
    Frames(1);
    EXPECT_EQ(Text(Shop().TotalCoins), "200");
    EXPECT_EQ(Text(Shop().TotalCoinsFaceMenu), "200");
}

// Ownership and the applied face are stored before the scene loads, so the tiles must find them in
// the preferences; no purchase in this test tells them.
TEST_F(FaceShopTest, TheGridTagsUnownedFacesWithTheirPriceAndMarksTheAppliedOne) {
    preferences.SetInt("Face4", 1);
    preferences.SetInt(game::keys::kApplySkin, 4);
    Start();
    OpenShop();
    Press("FaceButton9");
    Frames(1);
    auto tile = [&](int face) {
        return scene().Find("FaceTile " + std::to_string(face))->GetComponent<game::FaceTile>();
    };
    EXPECT_EQ(tile(1)->priceTag->text, "Free");
    EXPECT_EQ(tile(4)->priceTag->text, "") << "bought";
    EXPECT_EQ(tile(5)->priceTag->text, "1000");
    EXPECT_TRUE(tile(4)->appliedMark->drawn);
    EXPECT_FALSE(tile(1)->appliedMark->drawn);
    EXPECT_EQ(tile(9)->background->color, tile(9)->previewedColor);
    EXPECT_EQ(tile(4)->background->color, tile(4)->normalColor);
}

TEST_F(FaceShopTest, SelectingAppliesOnlyFreeOrOwnedFacesAndWritesNothingElse) {
    Start(100000);
    // Taken after Start, so the balance it stored is part of both snapshots and drops out of the
    // comparison.
    const auto before = preferences.Written();
    // Called directly, here and below, so that the check inside the operation is tested and not
    // just the hidden button.
    Shop().SelectButton();  // nothing previewed yet
    EXPECT_EQ(Pref(game::keys::kApplySkin), 0);
    OpenShop();
    Press("FaceButton9");
    ASSERT_FALSE(Shown(Shop().SelectButtonP));
    Shop().SelectButton();  // not offered for an unowned face; the operation holds it too
    EXPECT_EQ(Pref(game::keys::kApplySkin), 0);
    preferences.SetInt("Face9", 2);  // not 1: not owned
    Shop().SelectButton();
    EXPECT_EQ(Pref(game::keys::kApplySkin), 0);
    Press("FaceButton3");
    Press("SelectButton");
    EXPECT_EQ(Pref(game::keys::kApplySkin), 3);
    EXPECT_TRUE(Marked());
    auto after = preferences.Written();
    // Only entries with exactly these values are removed. A different number under either key
    // would stay in the list and fail the comparison.
    std::erase(after, std::pair<std::string, int32_t>{"ApplySkin", 3});
    std::erase(after, std::pair<std::string, int32_t>{"Face9", 2});
    EXPECT_EQ(after, before) << "applying writes \"ApplySkin\" and nothing else";
}

// The confirmation acts on the face previewed when it is pressed, not on the one it was opened
// for. 600 coins cover face 4 at 500 but not face 5 at 1000, so the balance has to be checked
// again at that moment.
TEST_F(FaceShopTest, ConfirmingAFacePreviewedAfterTheConfirmationOpenedNeverBuysOnCredit) {
    Start(600);
    OpenShop();
    Press("FaceButton4");
    Press("BuyButton");
    ASSERT_TRUE(Shown(Shop().BuyMenu));
    Press("FaceButton5");  // 1000 coins
    Press("BuyYes");
    EXPECT_EQ(Pref(game::keys::kCoins), 600);
    EXPECT_EQ(Pref("Face5"), 0);
    EXPECT_EQ(Pref("Face4"), 0);
    // Exactly 1 holds only because no frame has run since the press; one tick would already lower
    // it.
    EXPECT_EQ(NoticeAlpha(), 1.0f) << "the player is told, as the buy control would";
    EXPECT_EQ(Text(Shop().PriceText), "1000");

    Press("FaceButton2");  // a free face: confirming buys nothing and changes nothing
    Press("BuyYes");
    EXPECT_EQ(Pref(game::keys::kCoins), 600);
    EXPECT_TRUE(Shown(Shop().BuyMenu));
}

TEST_F(FaceShopTest, APurchaseAndTheAppliedFaceSurviveARestartAndTheNextMatchWearsIt) {
    // The temporary file serves only to find the folder; the database beside it is what both
    // sessions open.
    const std::string path =
        std::filesystem::path(testing_support::TempFile("shop-restart.keep", "")).parent_path() /
        "shop-restart.db";
    // Each call builds a session and destroys it on return, so the second one can learn of the
    // purchase only from the file. The static player pointer is cleared first because it outlives
    // a session.
    auto run = [&](auto&& play) {
        MemoryLog openLog;
        game::Snake::player = nullptr;
        app::GameSession session(7, 1, OpenPreferences(path, openLog));
        session.Engine().RunFrame(1.0f / 60);
        play(session.Engine());
    };
    // Unlike the fixture's Press, this one works on the session's own engine and runs a frame
    // after the press.
    auto press = [](Engine& e, const char* name) {
        ASSERT_EQ(app::PressControl(e.GetScene(), name), "") << name;
        e.RunFrame(1.0f / 60);
    };
    run([&](Engine& e) {
        e.Preferences().SetInt(game::keys::kCoins, 520);
        for (const char* name :
             {"SkinButton", "FaceButton4", "BuyButton", "BuyYes", "SelectButton"})
            press(e, name);
    });
    run([&](Engine& e) {
        // 520 - 500 = 20, read back by a manager that took no part in the purchase.
        EXPECT_EQ(SkinManager::Instance->TotalCoins->text, "20");
        press(e, "SkinButton");
        press(e, "FaceButton4");
        EXPECT_EQ(SkinManager::Instance->PriceText->text, "Purchased");
        EXPECT_TRUE(SkinManager::Instance->SkinApplied->drawn);
        press(e, "SkinMenuClose");
        press(e, "OnPlayButton");
        const game::Snake* player = game::Snake::LivePlayer();
        ASSERT_NE(player, nullptr);
        const auto* face = player->SnakeHead->gameObject().GetComponent<SpriteRenderer>();
        EXPECT_EQ(face->sprite, "face/4");
    });
}

TEST_F(FaceShopTest, AskingForACoinVideoWritesBothFlagsAndClosesNothing) {
    // Set beforehand so that the request can be seen to clear it: a video asked for coins must not
    // also count as one for continuing.
    preferences.SetInt(game::keys::kRewardContinue, 1);
    Start(120);
    Press("PlusButtonMenu");
    ASSERT_TRUE(Shown(Shop().RewardMenu));
    Press("RewardCoins");
    EXPECT_EQ(Pref(game::keys::kCoinsReward), 1);
    EXPECT_EQ(Pref(game::keys::kRewardContinue), 0);
    EXPECT_EQ(Pref(game::keys::kCoins), 120) << "the coins come only with an earned video";
    EXPECT_TRUE(Shown(Shop().RewardMenu));

    // A reward handed out later shows without another press, the offer open or closed.
    preferences.AddInt(game::keys::kCoins, game::kVideoRewardCoins);
    // 120 + 500 = 620 shows after one tick, with the offer still open.
    Frames(1);
    EXPECT_EQ(Text(Shop().TotalCoins), "620");
    Press("CloseRewardMenu");
    EXPECT_FALSE(Shown(Shop().RewardMenu));

    OpenShop();
    Press("PlusButtonSkins");
    EXPECT_TRUE(Shown(Shop().RewardSkin));
    Press("CloseRewardSkin");
    EXPECT_FALSE(Shown(Shop().RewardSkin));
    Press("SkinMenuClose");
    EXPECT_FALSE(Shown(Shop().SkinMenu));
}

TEST_F(FaceShopTest, CoinCountersKeepTheSceneTextOnTheMenuAndCountThePlayersPiecesInAMatch) {
    Start();
    Frames(5);
    EXPECT_EQ(Text(Shop().InGameCoins), "0");
    EXPECT_EQ(Text(Shop().GameEndCoins), "Food Collected : 0");
    Press("OnPlayButton");
    Frames(30);
    const game::Snake* player = game::Snake::LivePlayer();
    ASSERT_NE(player, nullptr);
    // The expected count comes from the live snake, so the test does not depend on how many pieces
    // it starts with.
    const std::string pieces = std::to_string(player->snakePieces.size());
    EXPECT_EQ(Text(Shop().InGameCoins), pieces);
    EXPECT_EQ(Text(Shop().GameEndCoins), "Food Collected : " + pieces);
}

TEST_F(FaceShopTest, AReloadedSceneHasANewManagerThatPreviewsAgainFromFaceOne) {
    Start();
    OpenShop();
    Press("FaceButton7");
    // This reference does not keep the old manager alive: it turns false once the reload has
    // destroyed it.
    const Ref<SkinManager> first = SkinManager::Instance;
    engine.ReloadCurrentScene();
    Frames(2);
    EXPECT_FALSE(first);
    ASSERT_TRUE(SkinManager::Instance) << "the new scene's manager took the slot";
    EXPECT_EQ(Shop().SelectedFace, 0);
    OpenShop();
    EXPECT_EQ(Shop().SelectedFace, 1);
}

TEST(FaceShopRun, TheQuitControlEndsAHeadlessRunCleanlyAndTheReportShowsTheShop) {
    const auto script = testing_support::TempFile(
        "shop-quit.script",
        "at 0.2 press SkinButton\nat 0.3 press FaceButton4\nat 0.3 press BuyButton\n"
        "at 0.4 report\nat 0.5 press QuitButton\n");
    const auto run = testing_support::RunGame(
        {"--headless", "--seconds", "10", "--script", script, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto report = testing_support::ParseJson(run.out);
    // One snapshot is asked for at 0.4 s, the other is written when the run ends.
    ASSERT_EQ(report.Items().size(), 2u);
    // The quit comes at 0.5 s, and 0.5 x 60 frames a second = 30.
    EXPECT_EQ(report[1]["frame"].Number(), 30) << "the run ends at the quit, not after 10 s";
    const auto& shop = report[0]["shop"];
    EXPECT_EQ(shop["selectedFace"].Number(), 4);
    EXPECT_EQ(shop["priceText"].String(), "500");
    EXPECT_EQ(shop["statistics"]["killAccuracy"].String(), "72 %");
    EXPECT_TRUE(shop["shown"]["shop"].Bool());
    EXPECT_TRUE(shop["shown"]["buyControl"].Bool());
    EXPECT_FALSE(shop["shown"]["confirmation"].Bool());
    EXPECT_FALSE(shop["appliedMark"].Bool());
    // From the refused purchase at 0.3 s to the report at 0.4 s there are 6 ticks, so the alpha is
    // 1 - 0.048 = 0.952. The tolerance is far below one tick's 0.008, so a tick more or less
    // fails.
    EXPECT_NEAR(shop["noticeAlpha"].Number(), 1 - 0.008 * 6, 1e-4);
    EXPECT_EQ(shop["balances"]["mainMenu"].String(), "0");
    EXPECT_EQ(shop["balances"]["shop"].String(), "0");
}

}  // namespace

/*
 * Checks that the stored preferences, the option markers, the master volume and the time scale
 * stay in step in the arena scene. Presses on the settings panel write the store, and each frame
 * brings markers and volume in line with it, so tests change one end and compare the other.
 * Pausing, resuming and going home are driven through the same controls, with frames run in
 * between because a new time scale and a scene reload take effect later than the press.
 * Preferences outlive a scene load, which lets a second Start() act as a later launch.
 */
#include <gtest/gtest.h>

#include "control/Controls.h"
#include "economy/ColorTemplate.h"
#include "economy/PreferenceKeys.h"
#include "flow/Manage.h"
#include "platform/scene/GameObject.h"
#include "scene/Scenes.h"
#include "snake/Snake.h"
#include "support/ShippedSceneFixture.h"

using namespace platform;
using game::Manage;
using testing_support::ShippedSceneFixture;

namespace {

/// The game's own arena scene, with the pause control, the settings panel and their store.
class SettingsTest : public ShippedSceneFixture {
  protected:
    // Not done in SetUp, so a test can prepare the volume or the store before the scene first
    // reads them.
    void Start() { LoadArena(); }
    Manage& Manager() { return *scene().FindFirst<Manage>(); }
    void Press(const char* operation) {
        ASSERT_EQ(app::PressControl(scene(), operation), "") << operation;
    }
    /// What each of the six options shows: 't' tick only, 'b' box only, '?' anything else.
    std::string Markers() {
        // Positions 0 and 1 are sound on and off, 2 to 5 are Normal, Medium, Hard and Insane. With
        // AudioVolume 1 and Mode 1 the result is "tbtbbb".
        std::string shown;
        for (int i = 0; i < Manage::kOptionCount; ++i) {
            const bool tick = Manager().Checks.at(size_t(i))->ActiveSelf();
            const bool box = Manager().Boxes.at(size_t(i))->ActiveSelf();
            // Both marks shown, or neither, gives '?', which matches none of the expected strings.
            shown += tick && !box ? 't' : box && !tick ? 'b' : '?';
        }
        return shown;
    }
    int32_t Stored(std::string_view key) { return preferences.GetInt(key); }
    /// Objects by name, shown or hidden.
    GameObject& Object(std::string_view name) {
        for (const auto& o : scene().Objects())
            if (!o->IsDestroyed() && o->name == name) return *o;
        // Records the failure but still has to return a reference, so the first object is returned
        // and the test runs on.
        ADD_FAILURE() << "no object " << name;
        return *scene().Objects().front();
    }
};

TEST_F(SettingsTest, TheFirstLaunchWritesSoundOnAndNormalOnceAndTheMarkersShowThem) {
    // An odd volume beforehand shows that the launch itself sets it to 1.
    audio.SetMasterVolume(0.3f);
    Start();
    EXPECT_EQ(preferences.Written(), (std::vector<std::pair<std::string, int32_t>>{
                                         {"AudioVolume", 1}, {"FirstTimePlay", 1}, {"Mode", 1}}));
    EXPECT_EQ(Markers(), "tbtbbb");
    EXPECT_EQ(audio.MasterVolume(), 1.0f);

    // A later launch of the same installation keeps whatever the player chose.
    preferences.SetInt(game::keys::kAudioVolume, 0);
    preferences.SetInt(game::keys::kMode, 3);
    // FirstTimePlay is already stored by now, so the defaults must not be written over the 0 and
    // the 3.
    Start();
    EXPECT_EQ(Stored(game::keys::kAudioVolume), 0);
    EXPECT_EQ(Stored(game::keys::kMode), 3);
    EXPECT_EQ(Markers(), "btbbtb");
    EXPECT_EQ(audio.MasterVolume(), 0.0f);
}

TEST_F(SettingsTest, MarkersAndVolumeMirrorTheStoreAndIgnoreValuesOutsideTheirRange) {
    Start();
    // Rows run in order and build on each other, because each group falls back on its own last
    // marks. In the last row audio 2 leaves the sound off from the row before, while mode 1 moves
    // the tick to Normal: "bttbbb", volume 0.
    const struct {
        int32_t audio, mode;
        const char* markers;
        float volume;
    } cases[] = {
        {1, 1, "tbtbbb", 1},
        {0, 2, "btbtbb", 0},
        {1, 3, "tbbbtb", 1},
        {1, 4, "tbbbbt", 1},
        // Outside the values: the group keeps what it showed (sound on, Insane).
        {5, 0, "tbbbbt", 1},
        {-1, 7, "tbbbbt", 1},
        {0, 5, "btbbbt", 0},
        {2, 1, "bttbbb", 0},
    };
    for (const auto& c : cases) {
        preferences.SetInt(game::keys::kAudioVolume, c.audio);
        preferences.SetInt(game::keys::kMode, c.mode);
        Frames(1);
        EXPECT_EQ(Markers(), c.markers) << "AudioVolume " << c.audio << ", Mode " << c.mode;
        EXPECT_EQ(audio.MasterVolume(), c.volume) << "AudioVolume " << c.audio;
    }
    // The store alone decides: a volume set behind the game's back is put right next frame.
    preferences.SetInt(game::keys::kAudioVolume, 0);
    audio.SetMasterVolume(0.5f);
    Frames(1);
    EXPECT_EQ(audio.MasterVolume(), 0.0f);
}

TEST_F(SettingsTest, ThePanelsControlsWriteTheStoreAndTheVolumeAtOnceWithoutTouchingTime) {
    Start();
    Press("Manage.SettingsButton");
    EXPECT_TRUE(Object("SettingsMenu").IsLive());
    Press("AudioOff");
    EXPECT_EQ(audio.MasterVolume(), 0.0f) << "heard in the frame of the press";
    EXPECT_EQ(Stored(game::keys::kAudioVolume), 0);
    // Sound stays off throughout, hence the leading "bt". The repeated last row shows that
    // pressing the chosen mode again changes nothing.
    const struct {
        const char* operation;
        int32_t mode;
        const char* markers;
    } modes[] = {{"GameModeInsane", 4, "btbbbt"},
                 {"GameModeHard", 3, "btbbtb"},
                 {"GameModeMedium", 2, "btbtbb"},
                 {"GameModeNormal", 1, "bttbbb"},
                 {"GameModeNormal", 1, "bttbbb"}};
    for (const auto& m : modes) {
        Press(m.operation);
        // The store is checked before a frame passes and the markers after one, since they are
        // refreshed by the frame update.
        EXPECT_EQ(Stored(game::keys::kMode), m.mode);
        Frames(1);
        EXPECT_EQ(Markers(), m.markers) << m.operation;
    }
    Press("AudioOn");
    EXPECT_EQ(audio.MasterVolume(), 1.0f);
    EXPECT_EQ(Stored(game::keys::kAudioVolume), 1);
    EXPECT_EQ(engine.TimeScale(), 1.0f);
    Press("SettingsClose");
    EXPECT_FALSE(Object("SettingsMenu").IsLive());
    // Calls PressControl directly because a refusal, meaning non-empty text, is the expected
    // result.
    EXPECT_EQ(app::PressControl(scene(), "GameModeHard").empty(), false)
        << "a closed panel's options cannot be pressed";
}

TEST_F(SettingsTest, PauseFreezesTheMatchAndResumeCarriesOn) {
    Start();
    Press("OnPlayButton");
    Frames(10);
    const game::Snake* player = game::Snake::LivePlayer();
    ASSERT_NE(player, nullptr);
    Press("PauseButton");
    Frames(1);  // the new time scale applies from the next frame
    // Sampled after that frame, so the exact comparisons below cover only frozen frames.
    const Vector3 at = player->HeadPosition();
    const double gameTime = engine.GetTime().time;
    Frames(30);
    EXPECT_EQ(engine.TimeScale(), 0.0f);
    EXPECT_EQ(player->HeadPosition(), at);
    EXPECT_EQ(engine.GetTime().time, gameTime);
    EXPECT_TRUE(Object("PausedPanel").IsLive());
    for (const char* hidden : {"PauseButton", "LengthPanel", "InGameJoystickCanvas"})
        EXPECT_FALSE(Object(hidden).IsLive()) << hidden;
    // The panel works while frozen.
    Press("Manage.SettingsButton");
    Press("GameModeHard");
    Press("SettingsClose");

    Press("Manage.ResumeButton");
    Frames(5);
    EXPECT_EQ(engine.TimeScale(), 1.0f);
    EXPECT_NE(player->HeadPosition(), at);
    EXPECT_FALSE(Object("PausedPanel").IsLive());
    for (const char* shown : {"PauseButton", "LengthPanel", "InGameJoystickCanvas"})
        EXPECT_TRUE(Object(shown).IsLive()) << shown;
}

TEST_F(SettingsTest, HomeFromThePausedMatchReloadsIntoTheMainMenuRunningAndPaysNothing) {
    Start();
    Press("OnPlayButton");
    Frames(10);
    const int32_t coins = Stored(game::keys::kCoins);
    Press("PauseButton");
    Frames(1);
    Press("HomeButton");
    Frames(1);  // reloads at the end of the frame
    // The first load came from Start(), the second from going home.
    EXPECT_EQ(engine.LoadCount(), 2u);
    EXPECT_EQ(engine.TimeScale(), 1.0f);
    Frames(1);
    EXPECT_TRUE(Object("MainMenuCanvas").IsLive());
    EXPECT_FALSE(Object("InGameCanvas").IsLive());
    EXPECT_EQ(game::Snake::LivePlayer(), nullptr);
    EXPECT_EQ(Stored(game::keys::kCoins), coins);
}

TEST_F(SettingsTest, InsaneSpeedsUpTheNextMatchWhileTheRunningSnakeKeepsItsSpeed) {
    Start();
    Press("OnPlayButton");
    Frames(2);
    game::Snake* player = game::Snake::LivePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->speed, 25.0f) << "Normal, the first launch's mode";
    Press("PauseButton");
    Press("Manage.SettingsButton");
    Press("GameModeInsane");
    Press("SettingsClose");
    Press("ResumeButton");
    Frames(5);
    EXPECT_EQ(player->speed, 25.0f);

    Press("PauseButton");
    Press("HomeButton");
    // One frame ends in the reload and the next runs the new scene. The old player pointer must
    // not be used from here on.
    Frames(2);
    Press("OnPlayButton");
    Frames(2);
    ASSERT_NE(game::Snake::LivePlayer(), nullptr);
    EXPECT_EQ(game::Snake::LivePlayer()->speed, 55.0f);
}

}  // namespace

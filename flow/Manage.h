#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace game {

/// The in-game pause control and the settings panel: freezes and unfreezes the match, leads
/// back to the main menu, switches sound on and off, selects one of four difficulty modes and
/// opens the outbound links. The store is the settings' only home: the panel's markers and the
/// master volume mirror "AudioVolume" and "Mode" in every frame.
class Manage : public platform::ComponentOf<Manage> {
  public:
    const char* TypeName() const override { return "Manage"; }

    /// Option indices, shared by `Checks` and `Boxes`.
    enum Option { kSoundOn, kSoundOff, kNormal, kMedium, kHard, kInsane, kOptionCount };

    platform::Ref<platform::GameObject> PauseBtn;
    platform::Ref<platform::GameObject> ResumeBtn;
    platform::Ref<platform::GameObject> CoinsText;
    platform::Ref<platform::GameObject> LengthText;
    platform::Ref<platform::GameObject> JoyStick;
    platform::Ref<platform::GameObject> SettingsMenu;
    /// The tick marker of each option, by option index (at least kOptionCount entries).
    std::vector<platform::Ref<platform::GameObject>> Checks;
    /// The empty-box marker of each option, by option index.
    std::vector<platform::Ref<platform::GameObject>> Boxes;

    /// The maker's page in the app store: its query carries `id` (the developer's name) and
    /// `hl=en`.
    std::string moreGamesUrl;
    /// This game's page in the app store, up to and including "id="; the running
    /// application's package identifier completes it.
    std::string storePagePrefix;
    /// The privacy policy's address: empty in the saved scene, so the link opens nothing.
    std::string privacyPolicyUrl;

    void BeforeFirstFrame() override;
    void FrameTick() override;

    void PauseButton();
    void ResumeButton();
    void HomeButton();
    void SettingsButton();
    void SettingsClose();
    void AudioOn();
    void AudioOff();
    void GameModeNormal();
    void GameModeMedium();
    void GameModeHard();
    void GameModeInsane();
    void MoreGames();
    void RateUs();
    void PrivacyPolicy();

  private:
    void ShowOption(int index, bool selected);
};

}  // namespace game

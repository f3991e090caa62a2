#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

/// Holds the address of this game's page in the app store, which the main menu's rate
/// control opens.
class RateManager : public platform::ComponentOf<RateManager> {
  public:
    const char* TypeName() const override { return "RateManager"; }

    static platform::Ref<RateManager> instance;
    /// This game's page in the store of the platform the game runs on.
    std::string androidAppStoreUrl;
    /// The page in the other mobile platform's store; never opened here.
    std::string iOSAppStoreUrl;

    void Created() override;
    void rateGame();
};

/// Holds the address that the main menu's share control opens (a link, no share dialog).
class ShareManager : public platform::ComponentOf<ShareManager> {
  public:
    const char* TypeName() const override { return "ShareManager"; }

    static platform::Ref<ShareManager> instance;
    std::string shareURL;

    void Created() override;
};

/// The main menu's rate and share controls.
class MainMenuGUI : public platform::ComponentOf<MainMenuGUI> {
  public:
    const char* TypeName() const override { return "MainMenuGUI"; }

    void OnRateButtonClick();
    void OnShareButtonClick();
};

}  // namespace game

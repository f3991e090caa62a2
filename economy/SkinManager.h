#pragma once

#include <array>
#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Widgets.h"

namespace game {

struct FaceEntry;

/// The face shop of the main menu: previews a face with its price and statistics, buys faces
/// with coins, applies the face the player's snake wears, and drives every coin display (both
/// balances, the in-game counter, the game-over line), the not-enough notice, the two coin-video
/// offers and the quit control. Its state lives in the preferences store ("Coins", "Face4" ...
/// "Face20", "ApplySkin"); nothing here is kept between calls but the previewed face.
/// Every reference is set in the scene; an unset one is skipped.
class SkinManager : public platform::ComponentOf<SkinManager> {
  public:
    const char* TypeName() const override { return "SkinManager"; }

    /// The scene's shop manager; a reloaded scene's manager takes over a destroyed one's slot.
    static platform::Ref<SkinManager> Instance;

    platform::Ref<platform::Image> MainImage;
    platform::Ref<platform::Label> PriceText;
    platform::Ref<platform::Label> CrawlSpeed;
    platform::Ref<platform::Label> MaxSpeed;
    platform::Ref<platform::Label> MaxLength;
    platform::Ref<platform::Label> KillAccuracy;
    platform::Ref<platform::Label> TotalCoins;
    platform::Ref<platform::Label> TotalCoinsFaceMenu;
    platform::Ref<platform::GameObject> SkinMenu;
    /// The previewed face, 1 ... 20; 0 until the first preview.
    int32_t SelectedFace = 0;
    /// Coins the previewed face costs; 0 for a free face and until the first preview.
    int32_t Price = 0;
    /// Its colour's alpha carries the fade: set to 1, it loses 0.008 per frame tick.
    platform::Ref<platform::Image> NotEnoughCoins;
    /// Shown or hidden through the image's `drawn`; its object stays active.
    platform::Ref<platform::Image> SkinApplied;
    platform::Ref<platform::GameObject> BuyMenu;
    platform::Ref<platform::GameObject> BuyButtonP;
    platform::Ref<platform::GameObject> SelectButtonP;
    platform::Ref<platform::Label> InGameCoins;
    platform::Ref<platform::Label> GameEndCoins;
    platform::Ref<platform::GameObject> RewardMenu;
    platform::Ref<platform::GameObject> RewardSkin;

    /// Alpha the notice loses in every frame tick (frame ticks, not game time: it fades while
    /// the game is paused too). From 1 it is gone on the 125th tick.
    static constexpr float kNoticeFadePerTick = 0.008f;

    void Created() override;
    void BeforeFirstFrame() override;
    void FrameTick() override;

    // The face controls of the shop: each previews its face.
    void FaceButton1() { Preview(1); }
    void FaceButton2() { Preview(2); }
    void FaceButton3() { Preview(3); }
    void FaceButton4() { Preview(4); }
    void FaceButton5() { Preview(5); }
    void FaceButton6() { Preview(6); }
    void FaceButton7() { Preview(7); }
    void FaceButton8() { Preview(8); }
    void FaceButton9() { Preview(9); }
    void FaceButton10() { Preview(10); }
    void FaceButton11() { Preview(11); }
    void FaceButton12() { Preview(12); }
    void FaceButton13() { Preview(13); }
    void FaceButton14() { Preview(14); }
    void FaceButton15() { Preview(15); }
    void FaceButton16() { Preview(16); }
    void FaceButton17() { Preview(17); }
    void FaceButton18() { Preview(18); }
    void FaceButton19() { Preview(19); }
    void FaceButton20() { Preview(20); }

    /// Opens the confirmation panel when the balance covers the price, else shows the notice.
    void BuyButton();
    /// Buys the previewed paid face, checking the balance again: a face previewed after the
    /// confirmation opened must not be bought on credit. Short, it shows the notice instead.
    void BuyYes();
    void BuyNo();
    /// Applies the previewed face if it is free or owned.
    void SelectButton();
    void SkinButton();
    void SkinMenuClose();
    void PlusButtonMenu();
    void CloseRewardMenu();
    void PlusButtonSkins();
    void CloseRewardSkin();
    /// Asks the broker for a video and announces that it pays coins. The offer stays open and
    /// nothing waits: the broker adds the coins when the video is earned, and the balance
    /// labels show them in their next frame tick.
    void RewardCoins();
    void QuitButton();

  private:
    void Preview(int number);
    void ShowNotice();
};

/// FaceButton1 ... FaceButton20 in face order, for binding the face controls.
inline constexpr std::array<void (SkinManager::*)(), 20> kFaceButtons = {
    &SkinManager::FaceButton1,  &SkinManager::FaceButton2,  &SkinManager::FaceButton3,
    &SkinManager::FaceButton4,  &SkinManager::FaceButton5,  &SkinManager::FaceButton6,
    &SkinManager::FaceButton7,  &SkinManager::FaceButton8,  &SkinManager::FaceButton9,
    &SkinManager::FaceButton10, &SkinManager::FaceButton11, &SkinManager::FaceButton12,
    &SkinManager::FaceButton13, &SkinManager::FaceButton14, &SkinManager::FaceButton15,
    &SkinManager::FaceButton16, &SkinManager::FaceButton17, &SkinManager::FaceButton18,
    &SkinManager::FaceButton19, &SkinManager::FaceButton20,
};

}  // namespace game

/*
 * Shop presses end in a write to the preferences store or in a panel being switched, and the
 * labels follow by reading the store again. A face control calls Preview, which looks the face up
 * in the catalogue and leaves its number and price in SelectedFace and Price. BuyButton, BuyYes
 * and SelectButton work on those fields, so a preview has to come first. BuyYes and SelectButton
 * finish with another Preview, which redraws the buttons and the applied marker from what was just
 * stored.
 */
#include "economy/SkinManager.h"

#include <string>

#include "economy/FaceCatalogue.h"
#include "economy/PreferenceKeys.h"
#include "platform/scene/Engine.h"
#include "rewards/AdsCaller.h"
#include "snake/Snake.h"

namespace game {

platform::Ref<SkinManager> SkinManager::Instance;

namespace {

void SetActive(const platform::Ref<platform::GameObject>& object, bool active) {
    if (platform::GameObject* o = object.Get()) o->SetActive(active);
}

// Into the label's own buffer: the counters are set at every frame, and a text longer than
// a short string would otherwise cost an allocation each time.
void SetText(const platform::Ref<platform::Label>& label, std::string_view text) {
    if (platform::Label* l = label.Get()) l->text.assign(text);
}

void SetText(const platform::Ref<platform::Label>& label, std::string_view prefix, int number) {
    if (platform::Label* l = label.Get()) l->SetText(prefix, number);
}

void SetShown(const platform::Ref<platform::Image>& image, bool shown) {
    if (platform::Image* i = image.Get()) i->drawn = shown;
}

}  // namespace

void SkinManager::Created() {
    // A second manager leaves the slot alone while a live one holds it.
    if (!Instance) Instance = this;
}

void SkinManager::BeforeFirstFrame() {
    platform::Engine& engine = GetEngine();
    engine.Log().Info(std::to_string(engine.Preferences().GetInt(keys::kApplySkin)));
    SetText(TotalCoins, std::to_string(engine.Preferences().GetInt(keys::kCoins)));
    SetText(TotalCoinsFaceMenu, std::to_string(engine.Preferences().GetInt(keys::kCoins)));
    engine.Application().SetSleepTimeout(platform::IApplication::kNeverSleep);
}

void SkinManager::FrameTick() {
    platform::IPreferences& prefs = GetEngine().Preferences();
    SetText(TotalCoins, std::to_string(prefs.GetInt(keys::kCoins)));
    SetText(TotalCoinsFaceMenu, std::to_string(prefs.GetInt(keys::kCoins)));
    // With no live player both labels keep their last text, so the game-over line still holds the
    // last count read.
    if (const Snake* player = Snake::LivePlayer()) {
        SetText(InGameCoins, std::to_string(player->coins));
        SetText(GameEndCoins, "Food Collected : ", player->coins);
    }
    // No lower bound: below 0 the notice is as transparent as at 0.
    if (platform::Image* notice = NotEnoughCoins.Get()) notice->color.a -= kNoticeFadePerTick;
}

void SkinManager::Preview(int number) {
    const FaceEntry* face = FindFace(number);
    // An unknown number changes nothing: the earlier face stays selected together with its price.
    if (!face) return;
    platform::IPreferences& prefs = GetEngine().Preferences();

    // Looked up anew each time: the picture is whatever the shop's object shows now.
    if (const platform::GameObject* shopObject = GetScene().Find(face->shopObject)) {
        const auto* picture = shopObject->GetComponent<platform::Image>();
        if (platform::Image* main = MainImage.Get(); main && picture)
            main->sprite = picture->sprite;
    }
    if (face->Free()) SetText(PriceText, face->priceLabel);
    SetText(CrawlSpeed, face->crawlSpeed);
    SetText(MaxSpeed, face->maxSpeed);
    SetText(MaxLength, face->maxLength);
    SetText(KillAccuracy, face->killAccuracy);
    SelectedFace = face->number;
    Price = face->price;

    // An ApplySkin never written reads 0, which matches none of the faces 1 to 20, so no face is
    // marked until one is selected.
    const bool applied = prefs.GetInt(keys::kApplySkin) == face->number;
    if (face->Free()) {
        SetShown(SkinApplied, applied);
        SetActive(SelectButtonP, true);
        SetActive(BuyButtonP, false);
        return;
    }
    const bool owned = prefs.GetInt(face->ownershipKey) == 1;
    SetText(PriceText, owned ? kPurchasedLabel : face->priceLabel);
    // Both conditions are needed: a stored number alone does not mark a paid face whose ownership
    // key is not 1.
    SetShown(SkinApplied, owned && applied);
    SetActive(SelectButtonP, owned);
    SetActive(BuyButtonP, !owned);
    if (face->number == 4)
        GetEngine().Log().Info(owned ? (applied ? "1st Loop" : "2nd Loop") : "else loop");
}

void SkinManager::ShowNotice() {
    // Set, not added to, because the alpha keeps falling while the notice is unseen: 1000 ticks
    // after a showing it is near -7, and adding 1 would leave it invisible.
    if (platform::Image* notice = NotEnoughCoins.Get()) notice->color.a = 1;
}

void SkinManager::BuyButton() {
    if (GetEngine().Preferences().GetInt(keys::kCoins) >= Price)
        SetActive(BuyMenu, true);
    else
        ShowNotice();
}

void SkinManager::BuyYes() {
    const FaceEntry* face = FindFace(SelectedFace);
    // A free face is never bought; SelectButton takes it without an ownership mark.
    if (!face || face->Free()) return;
    platform::IPreferences& prefs = GetEngine().Preferences();
    // Compared again: the face may have changed since the confirmation opened. Coins only ever
    // arrive from elsewhere (the broker's reward), so a balance that covers the price now still
    // covers it when the price is taken.
    if (prefs.GetInt(keys::kCoins) < Price) {
        ShowNotice();
        return;
    }
    // Widened before the sign changes, so the negation cannot overflow. A balance of 700 and a
    // price of 500 leave 200.
    prefs.AddInt(keys::kCoins, -int64_t(Price));
    SetActive(BuyMenu, false);
    SetActive(BuyButtonP, false);
    SetActive(SelectButtonP, true);
    // Has to be stored before Preview runs, since Preview reads this key to choose between the buy
    // and select buttons.
    prefs.SetInt(face->ownershipKey, 1);
    Preview(face->number);
}

void SkinManager::BuyNo() {
    SetActive(BuyMenu, false);
}

void SkinManager::SelectButton() {
    const FaceEntry* face = FindFace(SelectedFace);
    if (!face) return;
    platform::IPreferences& prefs = GetEngine().Preferences();
    if (!face->Free() && prefs.GetInt(face->ownershipKey) != 1) return;
    prefs.SetInt(keys::kApplySkin, face->number);
    Preview(face->number);
}

void SkinManager::SkinButton() {
    SetActive(SkinMenu, true);
}
void SkinManager::SkinMenuClose() {
    SetActive(SkinMenu, false);
}
void SkinManager::PlusButtonMenu() {
    SetActive(RewardMenu, true);
}
void SkinManager::CloseRewardMenu() {
    SetActive(RewardMenu, false);
}
void SkinManager::PlusButtonSkins() {
    SetActive(RewardSkin, true);
}
void SkinManager::CloseRewardSkin() {
    SetActive(RewardSkin, false);
}

void SkinManager::RewardCoins() {
    if (AdsCaller* broker = AdsCaller::Instance.Get()) broker->Show_Rewarded_Ad_Choice();
    platform::IPreferences& prefs = GetEngine().Preferences();
    // The flags are written as a pair, so a RewardContinue left at 1 does not stand beside this
    // request. They are written even when there is no broker to ask.
    prefs.SetInt(keys::kCoinsReward, 1);
    prefs.SetInt(keys::kRewardContinue, 0);
}

void SkinManager::QuitButton() {
    GetEngine().Application().Quit();
}

}  // namespace game

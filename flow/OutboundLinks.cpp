/*
 * Connects the main menu's click handlers to the two address holders through static references,
 * which each holder sets in Created. A click that finds no holder does nothing.
 */
#include "flow/OutboundLinks.h"

#include "flow/OpenAddress.h"
#include "platform/scene/Engine.h"

namespace game {

platform::Ref<RateManager> RateManager::instance;
platform::Ref<ShareManager> ShareManager::instance;

void RateManager::Created() {
    // A RateManager created later replaces this one.
    instance = this;
}

void RateManager::rateGame() {
    OpenAddress(GetEngine(), "rateGame", androidAppStoreUrl);
}

void ShareManager::Created() {
    instance = this;
}

void MainMenuGUI::OnRateButtonClick() {
    if (RateManager* rate = RateManager::instance.Get()) rate->rateGame();
}

void MainMenuGUI::OnShareButtonClick() {
    if (const ShareManager* share = ShareManager::instance.Get())
        OpenAddress(GetEngine(), "OnShareButtonClick", share->shareURL);
}

}  // namespace game

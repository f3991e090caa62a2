/*
 * Keeps sound and difficulty in the preferences store and lets FrameTick turn them into markers
 * and volume, so the setting buttons write a value and leave the markers alone. PauseButton and
 * ResumeButton are mirror images: an object added to one needs its opposite in the other.
 */
#include "flow/Manage.h"

#include "economy/PreferenceKeys.h"
#include "flow/OpenAddress.h"
#include "platform/scene/Engine.h"

namespace game {
namespace {

void SetActive(const platform::Ref<platform::GameObject>& object, bool active) {
    if (platform::GameObject* o = object.Get()) o->SetActive(active);
}

// An index outside the list is ignored, so a short marker list just lacks those markers.
void SetEntry(const std::vector<platform::Ref<platform::GameObject>>& markers, int index,
              bool active) {
    if (index >= 0 && size_t(index) < markers.size()) SetActive(markers[size_t(index)], active);
}

}  // namespace

void Manage::BeforeFirstFrame() {
    platform::IPreferences& store = GetEngine().Preferences();
    // Defaults are written once. The flag is needed because a stored volume of 0 means sound off
    // but also reads like a key never written; without it that choice would be undone at each
    // start.
    if (store.GetInt(keys::kFirstTimePlay) != 0) return;
    store.SetInt(keys::kAudioVolume, 1);
    store.SetInt(keys::kMode, 1);
    store.SetInt(keys::kFirstTimePlay, 1);
}

void Manage::ShowOption(int index, bool selected) {
    // Tick and empty box are opposites, so an option shows one or the other.
    SetEntry(Checks, index, selected);
    SetEntry(Boxes, index, !selected);
}

void Manage::FrameTick() {
    platform::IPreferences& store = GetEngine().Preferences();
    platform::IAudio& audio = GetEngine().Audio();
    // Volume and markers follow only the exact values 1 and 0; another value leaves them as they
    // were.
    if (store.GetInt(keys::kAudioVolume) == 1) {
        audio.SetMasterVolume(1);
        ShowOption(kSoundOn, true);
        ShowOption(kSoundOff, false);
    }
    if (store.GetInt(keys::kAudioVolume) == 0) {
        audio.SetMasterVolume(0);
        ShowOption(kSoundOn, false);
        ShowOption(kSoundOff, true);
    }
    // Each mode is tested by a read of its own; a value outside 1..4 leaves the markers be.
    for (int mode = 1; mode <= 4; ++mode) {
        if (store.GetInt(keys::kMode) != mode) continue;
        // Two sound options precede the modes in Option, so mode 1 maps to index 2 (kNormal) and
        // mode 4 to index 5 (kInsane).
        const int selected = mode + 1;
        ShowOption(selected, true);
        for (int other = kNormal; other <= kInsane; ++other)
            if (other != selected) ShowOption(other, false);
    }
}

void Manage::PauseButton() {
    GetEngine().SetTimeScale(0);
    SetActive(ResumeBtn, true);
    SetActive(PauseBtn, false);
    SetActive(CoinsText, false);
    SetActive(LengthText, false);
    SetActive(JoyStick, false);
}

void Manage::ResumeButton() {
    GetEngine().SetTimeScale(1);
    SetActive(ResumeBtn, false);
    SetActive(PauseBtn, true);
    SetActive(CoinsText, true);
    SetActive(LengthText, true);
    SetActive(JoyStick, true);
}

void Manage::HomeButton() {
    // Time is restored before the reload, since a paused match has it at 0.
    GetEngine().SetTimeScale(1);
    GetEngine().ReloadCurrentScene();
}

void Manage::SettingsButton() {
    SetActive(SettingsMenu, true);
}

void Manage::SettingsClose() {
    SetActive(SettingsMenu, false);
}

void Manage::AudioOn() {
    // Applied at once as well as stored; FrameTick then sets the same volume from the store.
    GetEngine().Audio().SetMasterVolume(1);
    GetEngine().Preferences().SetInt(keys::kAudioVolume, 1);
}

void Manage::AudioOff() {
    GetEngine().Audio().SetMasterVolume(0);
    GetEngine().Preferences().SetInt(keys::kAudioVolume, 0);
}

void Manage::GameModeNormal() {
    // The mode is only stored here; the markers change in the next FrameTick.
    GetEngine().Preferences().SetInt(keys::kMode, 1);
}

void Manage::GameModeMedium() {
    GetEngine().Preferences().SetInt(keys::kMode, 2);
}

void Manage::GameModeHard() {
    GetEngine().Preferences().SetInt(keys::kMode, 3);
}

void Manage::GameModeInsane() {
    GetEngine().Preferences().SetInt(keys::kMode, 4);
}

void Manage::MoreGames() {
    OpenAddress(GetEngine(), "MoreGames", moreGamesUrl);
}

void Manage::RateUs() {
    OpenAddress(GetEngine(), "RateUs", storePagePrefix + GetEngine().Application().Identifier());
}

void Manage::PrivacyPolicy() {
    OpenAddress(GetEngine(), "PrivacyPolicy", privacyPolicyUrl);
}

}  // namespace game

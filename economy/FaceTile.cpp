/*
 * Repaints the shop's widgets on each late tick from the preferences store and the manager's
 * previewed face, so a purchase or a new choice needs no call to them.
 */
#include "economy/FaceTile.h"

#include <string>

#include "economy/FaceCatalogue.h"
#include "economy/PreferenceKeys.h"
#include "economy/SkinManager.h"
#include "platform/scene/Engine.h"

namespace game {

void FaceTile::LateTick() {
    // A tile left at face 0 finds no entry and keeps its widgets as they are.
    const FaceEntry* entry = FindFace(face);
    if (!entry) return;
    platform::IPreferences& prefs = GetEngine().Preferences();
    const SkinManager* shop = SkinManager::Instance.Get();
    const bool owned = entry->Free() || prefs.GetInt(entry->ownershipKey) == 1;
    if (platform::Image* back = background.Get())
        back->color = shop && shop->SelectedFace == face ? previewedColor : normalColor;
    // Free faces say so; a bought face needs no tag.
    if (platform::Label* tag = priceTag.Get())
        tag->text = entry->Free() || !owned ? std::string(entry->priceLabel) : "";
    // With nothing applied the key reads 0, which equals no valid face, so no tile is marked.
    if (platform::Image* mark = appliedMark.Get())
        mark->drawn = prefs.GetInt(keys::kApplySkin) == face;
}

void PurchasePreview::LateTick() {
    const SkinManager* shop = SkinManager::Instance.Get();
    if (!shop) return;
    if (platform::Image* picture = face.Get())
        if (const platform::Image* main = shop->MainImage.Get()) picture->sprite = main->sprite;
    if (platform::Label* label = price.Get()) {
        // Before the first preview SelectedFace is 0, which finds no entry and blanks the label.
        const FaceEntry* entry = FindFace(shop->SelectedFace);
        label->text = entry && !entry->Free() ? std::string(entry->priceLabel) : "";
    }
}

}  // namespace game

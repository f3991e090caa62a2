/*
 * Asks the shop manager, when one exists, for its first preview.
 */
#include "economy/DefaultSkin.h"

#include "economy/SkinManager.h"

namespace game {

void DefaultSkin::BeforeFirstFrame() {
    if (SkinManager* manager = SkinManager::Instance.Get()) manager->FaceButton1();
}

}  // namespace game

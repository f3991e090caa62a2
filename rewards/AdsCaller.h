#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

/// The broker between the game and the two rewarded-video services: shows a video on request
/// and hands out the reward that the requester announced through the preferences store.
/// (The services are not wired yet: every show operation does nothing.)
class AdsCaller : public platform::ComponentOf<AdsCaller> {
  public:
    const char* TypeName() const override { return "AdsCaller"; }

    /// The one live broker of the run.
    static platform::Ref<AdsCaller> Instance;

    /// A video from whichever service has one ready: the primary first, else the fallback.
    void Show_Rewarded_Ad_Choice();
    /// The primary service's video, if it is loaded; never the fallback.
    void Show_Primary_Rewarded_Ad();
    /// The fallback service's placement, if it is ready.
    void Show_Fallback_Rewarded_Ad();
};

}  // namespace game

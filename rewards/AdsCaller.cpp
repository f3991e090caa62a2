#include "rewards/AdsCaller.h"

namespace game {

platform::Ref<AdsCaller> AdsCaller::Instance;

void AdsCaller::Show_Rewarded_Ad_Choice() {}
void AdsCaller::Show_Primary_Rewarded_Ad() {}
void AdsCaller::Show_Fallback_Rewarded_Ad() {}

}  // namespace game

#include "platform/render/SpriteRenderer.h"

namespace platform {

Ref<Camera> Camera::main_;

}  // namespace platform

/*
 * Recognises a binding by its bare or class-qualified operation name, and calls it only while its
 * target reference still resolves to a component.
 */
#include "platform/ui/Binding.h"

namespace platform {

bool Binding::Matches(std::string_view name) const {
    if (name == operation) return true;
    const size_t dot = name.find('.');
    return dot != std::string_view::npos && name.substr(0, dot) == className &&
           name.substr(dot + 1) == operation;
}

bool Binding::Invoke() const {
    Component* c = target.Get();
    if (!c || !invoke) return false;
    invoke(*c);
    return true;
}

}  // namespace platform

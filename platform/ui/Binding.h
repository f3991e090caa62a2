#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace platform {

/// A UI control's link to an operation without arguments and without result on a component,
/// e.g. the play control's link to `GameManager::OnPlayButton`. It names the class and the
/// operation so that a script (and a person reading a report) can find it by name.
struct Binding {
    Ref<Component> target;
    std::string className;
    std::string operation;
    void (*invoke)(Component&) = nullptr;

    bool IsSet() const { return invoke != nullptr; }
    /// "Class.Operation".
    std::string QualifiedName() const { return className + "." + operation; }
    /// True for "Operation" or "Class.Operation".
    bool Matches(std::string_view name) const;
    /// Calls the operation; false (and nothing happens) when the target has been destroyed.
    bool Invoke() const;
};

template <auto Method, typename C>
Binding Bind(C& target, std::string className, std::string operation) {
    Binding b;
    b.target = Ref<Component>(static_cast<Component*>(&target));
    b.className = std::move(className);
    b.operation = std::move(operation);
    b.invoke = [](Component& c) { (static_cast<C&>(c).*Method)(); };
    return b;
}

}  // namespace platform

/// BIND_OPERATION(gameManager, GameManager, OnPlayButton) keeps the names and the method in step.
#define BIND_OPERATION(target, Class, Operation) \
    ::platform::Bind<&Class::Operation>(target, #Class, #Operation)

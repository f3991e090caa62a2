#include "platform/scene/Template.h"

namespace platform {

Template::Template(std::string name) : name_(std::move(name)) {
    objects_.push_back(std::make_unique<GameObject>(name_));
}

Template::~Template() {
    // Children hold raw links to their parents; drop the links before the objects go.
    for (auto& object : objects_)
        object->transform().DropChildLinks();
}

GameObject& Template::AddChild(GameObject& parent, std::string name) {
    auto child = std::make_unique<GameObject>(std::move(name));
    child->transform().parent_ = &parent.transform();
    parent.transform().AppendChild(child->transform());
    child->RefreshLiveness(parent.ActiveInHierarchy());
    // Keep pre-order: insert after the last descendant of `parent`.
    auto it = objects_.begin();
    for (; it != objects_.end(); ++it)
        if (it->get() == &parent) break;
    ++it;
    while (it != objects_.end() && (*it)->transform().IsChildOf(parent.transform()))
        ++it;
    GameObject& ref = *child;
    objects_.insert(it, std::move(child));
    return ref;
}

}  // namespace platform

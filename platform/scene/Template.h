#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"

namespace platform {

/// An object template: a description of an object hierarchy with its components and their
/// tuning values, kept outside the scene (never live, never ticked). `Scene::Instantiate`
/// copies it; references between objects of the template point into the copy afterwards.
/// Templates are built once by the scene's data and outlive every scene load.
class Template final : public Object {
  public:
    explicit Template(std::string name);
    ~Template() override;
    Template(const Template&) = delete;

    const std::string& Name() const { return name_; }
    GameObject& Root() const { return *objects_.front(); }
    /// A new child object below `parent` (an object of this template).
    GameObject& AddChild(GameObject& parent, std::string name);
    /// Pre-order: the root first, children before later siblings.
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

  private:
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace platform

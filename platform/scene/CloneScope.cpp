#include "platform/scene/CloneScope.h"

#include <cassert>

namespace platform {
namespace {
// Set only while one `Instantiate` copies a template (copy constructors run, no game
// callbacks), so two engines never see each other's scope.
CloneScope* activeScope = nullptr;
}  // namespace

RefBase::RefBase(const RefBase& other) : id_(other.id_) {
    if (activeScope && id_) CloneScope::Record(this);
}

CloneScope::CloneScope() {
    assert(!activeScope && "nested template copies are not supported");
    activeScope = this;
}

CloneScope::~CloneScope() {
    if (activeScope == this) activeScope = nullptr;
}

void CloneScope::Record(RefBase* ref) {
    activeScope->refs_.push_back(ref);
}

void CloneScope::Resolve() {
    activeScope = nullptr;  // nothing copied from here on belongs to the template copy
    for (RefBase* ref : refs_) {
        auto it = map_.find(ref->id_);
        if (it != map_.end()) ref->id_ = it->second;
    }
    refs_.clear();
}

}  // namespace platform

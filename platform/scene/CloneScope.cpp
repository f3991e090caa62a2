#include "platform/scene/CloneScope.h"

#include <algorithm>
#include <cassert>

namespace platform {
namespace {
// Set only while one `Instantiate` copies a template (copy constructors run, no game
// callbacks), so two engines never see each other's scope.
CloneScope* activeScope = nullptr;

std::vector<std::pair<InstanceId, InstanceId>>& MapBuffer() {
    static auto* buffer = new std::vector<std::pair<InstanceId, InstanceId>>;
    return *buffer;
}

std::vector<RefBase*>& RefBuffer() {
    static auto* buffer = new std::vector<RefBase*>;
    return *buffer;
}

// Up to this many entries a scan beats sorting the list first.
constexpr size_t kScanned = 32;
}  // namespace

RefBase::RefBase(const RefBase& other) : id_(other.id_) {
    if (activeScope && id_) CloneScope::Record(this);
}

CloneScope::CloneScope() : map_(MapBuffer()), refs_(RefBuffer()) {
    assert(!activeScope && "nested template copies are not supported");
    activeScope = this;
    map_.clear();
    refs_.clear();
}

CloneScope::~CloneScope() {
    if (activeScope == this) activeScope = nullptr;
    map_.clear();
    refs_.clear();
}

void CloneScope::Record(RefBase* ref) {
    activeScope->refs_.push_back(ref);
}

void CloneScope::Resolve() {
    activeScope = nullptr;  // nothing copied from here on belongs to the template copy
    if (map_.size() <= kScanned) {
        for (RefBase* ref : refs_)
            for (const auto& [original, copy] : map_)
                if (original == ref->id_) {
                    ref->id_ = copy;
                    break;
                }
    } else {
        const auto byOriginal = [](const auto& a, const auto& b) {
            return a.first.Packed() < b.first.Packed();
        };
        std::sort(map_.begin(), map_.end(), byOriginal);
        for (RefBase* ref : refs_) {
            const std::pair<InstanceId, InstanceId> key{ref->id_, {}};
            auto it = std::lower_bound(map_.begin(), map_.end(), key, byOriginal);
            if (it != map_.end() && it->first == ref->id_) ref->id_ = it->second;
        }
    }
    refs_.clear();
}

}  // namespace platform

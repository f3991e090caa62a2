#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

/// An immutable list that copies share: a component field set once in an object template
/// (the names of a food's pictures) costs each of the template's many copies one pointer
/// instead of a copy of the whole list. Replace it whole to change it.
template <typename T>
class SharedList {
  public:
    SharedList() = default;
    explicit SharedList(std::vector<T> items)
        : items_(std::make_shared<const std::vector<T>>(std::move(items))) {}

    size_t size() const { return items_ ? items_->size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](size_t i) const { return (*items_)[i]; }
    const T* begin() const { return items_ ? items_->data() : nullptr; }
    const T* end() const { return begin() + size(); }
    /// True when both are the same list, not merely equal ones.
    bool SharesWith(const SharedList& other) const { return items_ == other.items_; }

  private:
    std::shared_ptr<const std::vector<T>> items_;
};

}  // namespace platform

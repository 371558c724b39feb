// The framework's typed lists of object pointers. zLinkList does not own its
// elements; zOwnerList deletes them when they leave the list or it is
// destroyed. Both keep insertion order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

template <class T>
class zLinkList {
 public:
  using iterator = typename std::vector<T*>::const_iterator;

  std::size_t Count() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T* At(std::size_t i) const { return i < items_.size() ? items_[i] : nullptr; }
  void Append(T* item) { items_.push_back(item); }
  // Inserts before position i (at the end when i is past it).
  void Insert(std::size_t i, T* item) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(i, items_.size())), item);
  }
  // Removes the first occurrence of item; answers whether it was there.
  bool Remove(const T* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
  }
  bool Contains(const T* item) const { return std::find(items_.begin(), items_.end(), item) != items_.end(); }
  void Clear() { items_.clear(); }
  iterator begin() const { return items_.begin(); }
  iterator end() const { return items_.end(); }

 private:
  std::vector<T*> items_;
};

template <class T>
class zOwnerList {
 public:
  zOwnerList() = default;
  zOwnerList(const zOwnerList&) = delete;
  zOwnerList& operator=(const zOwnerList&) = delete;
  zOwnerList(zOwnerList&&) noexcept = default;
  zOwnerList& operator=(zOwnerList&&) noexcept = default;

  std::size_t Count() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T* At(std::size_t i) const { return i < items_.size() ? items_[i].get() : nullptr; }
  T* Append(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
  }
  T* Insert(std::size_t i, std::unique_ptr<T> item) {
    auto pos = items_.begin() + static_cast<std::ptrdiff_t>(std::min(i, items_.size()));
    return items_.insert(pos, std::move(item))->get();
  }
  // Takes item out of the list without deleting it; null when it is not there.
  std::unique_ptr<T> Release(const T* item) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == item; });
    if (it == items_.end()) return nullptr;
    std::unique_ptr<T> out = std::move(*it);
    items_.erase(it);
    return out;
  }
  bool Delete(const T* item) { return Release(item) != nullptr; }
  void Clear() { items_.clear(); }

  class iterator {
   public:
    using base = typename std::vector<std::unique_ptr<T>>::const_iterator;
    explicit iterator(base it) : it_(it) {}
    T* operator*() const { return it_->get(); }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const iterator& o) const { return it_ == o.it_; }

   private:
    base it_;
  };
  iterator begin() const { return iterator(items_.begin()); }
  iterator end() const { return iterator(items_.end()); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

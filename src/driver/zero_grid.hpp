// Owning storage for the run's large arrays, zero at start without being
// written: the memory comes from calloc, whose large blocks are fresh pages
// that the system supplies as zeros when first touched. A run therefore pays
// only for the parts of its ~500 MB that its phases actually use; writing
// zeros into all of it at start-up costs seconds on a loaded machine.
//
// Same interface as Grid<T, Rank> for what the phases need (views, element
// access, flat span, data pointer); layout first index fastest, 1-based.
#pragma once

#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

#include "numerics/array_view.hpp"

namespace scintomo {

// Large arrays are worked through plane by plane at strides of megabytes:
// they are offered huge pages (2 MB) where the system gives them on request,
// which saves most of the page faults and address-translation misses.
inline void AskForHugePages(void* p, std::size_t bytes) {
  constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
  if (bytes < 4 * kHuge) return;
  const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

template <class T, int Rank>
class ZeroGrid {
  static_assert(std::is_trivially_copyable_v<T>, "zero pages hold only plain numbers");

 public:
  ZeroGrid() = default;
  explicit ZeroGrid(const std::array<int, Rank>& extent) { allocate(extent); }

  // Obtains zeroed storage for the extents (any previous storage is released).
  void allocate(const std::array<int, Rank>& extent) {
    extent_ = extent;
    size_ = 1;
    for (int e : extent) size_ *= static_cast<std::size_t>(e);
    storage_.reset(static_cast<T*>(std::calloc(size_ == 0 ? 1 : size_, sizeof(T))));
    if (!storage_) throw std::bad_alloc();
    AskForHugePages(storage_.get(), size_ * sizeof(T));
  }

  View<T, Rank> view() { return View<T, Rank>(storage_.get(), extent_); }
  View<const T, Rank> view() const { return View<const T, Rank>(storage_.get(), extent_); }
  operator View<T, Rank>() { return view(); }

  template <class... I>
  T& operator()(I... index) { return view()(index...); }
  template <class... I>
  const T& operator()(I... index) const { return view()(index...); }

  T* data() { return storage_.get(); }
  const T* data() const { return storage_.get(); }
  std::size_t size() const { return size_; }
  std::span<T> flat() { return {storage_.get(), size_}; }
  std::span<const T> flat() const { return {storage_.get(), size_}; }

 private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T, Free> storage_;
  std::size_t size_ = 0;
  std::array<int, Rank> extent_{};
};

}  // namespace scintomo

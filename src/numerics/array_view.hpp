// Multi-dimensional arrays as the kernels' formulas see them.
//
// Layout: the first index runs fastest (column-major), every dimension has a
// lower bound (1 unless stated, e.g. the -1:1 neighbour axes of the hole
// flags), so XCSHIFT(l, j, k, n, c) in code reads as in the formulas.
//
// View<T, Rank>  non-owning: a pointer plus extents; copying a view copies
//                the handle, never the data. Bounds are checked only in
//                debug builds (NDEBUG not defined).
// Grid<T, Rank>  owning storage (one contiguous block) that hands out views.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

namespace scintomo {

template <class T, int Rank>
class View {
 public:
  View() = default;

  // Extents with lower bound 1 in every dimension.
  View(T* data, const std::array<int, Rank>& extent) : data_(data), extent_(extent) {
    lower_.fill(1);
    compute_strides();
  }

  // Extents with explicit lower bounds.
  View(T* data, const std::array<int, Rank>& extent, const std::array<int, Rank>& lower)
      : data_(data), extent_(extent), lower_(lower) {
    compute_strides();
  }

  // A view of mutable data converts to a view of the same data as const.
  template <class U>
    requires(std::is_same_v<const U, T> && !std::is_same_v<U, T>)
  View(const View<U, Rank>& other) : data_(other.data()) {
    for (std::size_t d = 0; d < Rank; ++d) {
      extent_[d] = other.extent(static_cast<int>(d));
      lower_[d] = other.lower(static_cast<int>(d));
    }
    compute_strides();
  }

  template <class... I>
  T& operator()(I... index) const {
    static_assert(sizeof...(I) == Rank, "wrong number of indices");
    return data_[offset({static_cast<int>(index)...})];
  }

  T* data() const { return data_; }
  int extent(int dim) const { return extent_[static_cast<std::size_t>(dim)]; }  // dim is 0-based
  int lower(int dim) const { return lower_[static_cast<std::size_t>(dim)]; }
  std::size_t size() const {
    std::size_t n = 1;
    for (int e : extent_) n *= static_cast<std::size_t>(e);
    return n;
  }
  std::span<T> flat() const { return {data_, size()}; }

  // Pointer to element (i1, ..., iRank): the start of a contiguous slab when
  // the trailing indices are fixed, as the formulas pass sub-arrays.
  template <class... I>
  T* at(I... index) const { return &(*this)(index...); }

 private:
  std::size_t offset(const std::array<int, Rank>& index) const {
    std::ptrdiff_t off = 0;
    for (std::size_t d = 0; d < Rank; ++d) {
      assert(index[d] >= lower_[d] && index[d] < lower_[d] + extent_[d] && "array index out of bounds");
      off += static_cast<std::ptrdiff_t>(index[d] - lower_[d]) * stride_[d];
    }
    return static_cast<std::size_t>(off);
  }
  void compute_strides() {
    std::ptrdiff_t s = 1;
    for (std::size_t d = 0; d < Rank; ++d) {
      stride_[d] = s;
      s *= extent_[d];
    }
  }

  T* data_ = nullptr;
  std::array<int, Rank> extent_{};
  std::array<int, Rank> lower_{};
  std::array<std::ptrdiff_t, Rank> stride_{};
};

template <class T, int Rank>
class Grid {
 public:
  Grid() = default;
  explicit Grid(const std::array<int, Rank>& extent, T fill = T{}) { resize(extent, fill); }
  Grid(const std::array<int, Rank>& extent, const std::array<int, Rank>& lower, T fill = T{}) {
    resize(extent, fill);
    lower_ = lower;
  }

  void resize(const std::array<int, Rank>& extent, T fill = T{}) {
    extent_ = extent;
    lower_.fill(1);
    std::size_t n = 1;
    for (int e : extent) n *= static_cast<std::size_t>(e);
    storage_.assign(n, fill);
  }

  View<T, Rank> view() { return View<T, Rank>(storage_.data(), extent_, lower_); }
  View<const T, Rank> view() const { return View<const T, Rank>(storage_.data(), extent_, lower_); }
  operator View<T, Rank>() { return view(); }
  operator View<const T, Rank>() const { return view(); }

  template <class... I>
  T& operator()(I... index) { return view()(index...); }
  template <class... I>
  const T& operator()(I... index) const { return view()(index...); }

  T* data() { return storage_.data(); }
  const T* data() const { return storage_.data(); }
  std::size_t size() const { return storage_.size(); }
  std::span<T> flat() { return storage_; }
  std::span<const T> flat() const { return storage_; }

 private:
  std::vector<T> storage_;
  std::array<int, Rank> extent_{};
  std::array<int, Rank> lower_{};
};

}  // namespace scintomo

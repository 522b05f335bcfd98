// Rows of a grid shared among the threads of a parallel region so that every
// thread keeps the same rows from one loop to the next: each thread owns a
// contiguous block of rows and works through it from the front, and a thread
// whose block is done takes rows from the back of the others' blocks. A loop
// over the levels of a model then finds most of a row's values in the cache
// of the core that wrote them the level before (handing a row's data from
// one core to another costs more than computing it on some machines), and a
// slow core still gets help. Which thread takes a row depends on timing, so
// the work of a row must not depend on the thread that does it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace scintomo {

class OwnedRows {
 public:
  // Rows first..last (inclusive) among nThreads threads.
  OwnedRows(int first, int last, int nThreads)
      : nThreads_(nThreads < 1 ? 1 : nThreads),
        blocks_(std::make_unique<Block[]>(static_cast<std::size_t>(nThreads_))) {
    const long long n = last >= first ? static_cast<long long>(last) - first + 1 : 0;
    for (int t = 0; t < nThreads_; ++t) {
      const int begin = first + static_cast<int>(n * t / nThreads_);
      const int end = first + static_cast<int>(n * (t + 1) / nThreads_);
      blocks_[static_cast<std::size_t>(t)].range.store(Pack(begin, end), std::memory_order_relaxed);
    }
  }

  // The next row for thread t: its own block's front, else the back of
  // another block (the nearest thread's first). False when every row is taken.
  bool Next(int t, int& row) {
    if (t < 0 || t >= nThreads_) t = 0;
    if (TakeFront(blocks_[static_cast<std::size_t>(t)], row)) return true;
    for (int d = 1; d < nThreads_; ++d)
      if (TakeBack(blocks_[static_cast<std::size_t>((t + d) % nThreads_)], row)) return true;
    return false;
  }

 private:
  // The rows still to do in a block, [begin, end), in one word so that the
  // owner and a helper never take the same row.
  struct alignas(64) Block {
    std::atomic<std::uint64_t> range{0};
  };

  static std::uint64_t Pack(int begin, int end) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(begin)) << 32) | static_cast<std::uint32_t>(end);
  }
  static int Begin(std::uint64_t r) { return static_cast<int>(static_cast<std::uint32_t>(r >> 32)); }
  static int End(std::uint64_t r) { return static_cast<int>(static_cast<std::uint32_t>(r)); }

  static bool TakeFront(Block& b, int& row) {
    std::uint64_t r = b.range.load(std::memory_order_relaxed);
    while (Begin(r) < End(r)) {
      if (b.range.compare_exchange_weak(r, Pack(Begin(r) + 1, End(r)), std::memory_order_relaxed)) {
        row = Begin(r);
        return true;
      }
    }
    return false;
  }
  static bool TakeBack(Block& b, int& row) {
    std::uint64_t r = b.range.load(std::memory_order_relaxed);
    while (Begin(r) < End(r)) {
      if (b.range.compare_exchange_weak(r, Pack(Begin(r), End(r) - 1), std::memory_order_relaxed)) {
        row = End(r) - 1;
        return true;
      }
    }
    return false;
  }

  int nThreads_;
  std::unique_ptr<Block[]> blocks_;
};

}  // namespace scintomo

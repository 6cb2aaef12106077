#pragma once
// The solver's memory: every board it has met, as a packed key, numbered in
// the order it was met. Keys sit in fixed blocks, so a growing search never
// copies them and never holds twice its size; the hash table holds only node
// numbers with a few bits of the hash beside them, so most probes that miss
// never touch the keys at all. Nothing is allocated per board.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace solver {

using WideKey = unsigned __int128;

inline uint64_t mix64(uint64_t k) {
  k ^= k >> 33;
  k *= 0xFF51AFD7ED558CCDull;
  k ^= k >> 33;
  k *= 0xC4CEB9FE1A85EC53ull;
  return k ^ (k >> 33);
}
inline uint64_t mixKey(uint64_t k) { return mix64(k); }
inline uint64_t mixKey(WideKey k) {
  return mix64(static_cast<uint64_t>(k) ^ static_cast<uint64_t>(k >> 64) * uint64_t{0x9E3779B97F4A7C15});
}

template <typename Key>
class StateSet {
 public:
  // Node numbers and their tags share one 32-bit slot.
  static constexpr uint32_t kIndexBits = 26;
  static constexpr uint32_t kMaxNodes = (1u << kIndexBits) - 2;
  static constexpr uint32_t kNotFound = UINT32_MAX;

  StateSet() { slots_.assign(size_t(1) << 10, 0); }

  uint32_t size() const { return count_; }
  bool full() const { return count_ >= kMaxNodes; }
  Key operator[](uint32_t node) const { return blocks_[node >> kBlockBits][node & kBlockMask]; }

  // Adds k as the next node unless it is there or the set is full (the
  // search stops there); true when added.
  bool insert(Key k) {
    if (full()) return false;
    if ((size_t(count_) + 1) * 10 > slots_.size() * 7) grow();
    const uint64_t h = mixKey(k);
    const uint32_t tag = tagOf(h);
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const uint32_t s = slots_[i];
      if (s == 0) {
        slots_[i] = tag | (count_ + 1);
        append(k);
        return true;
      }
      if ((s & kTagMask) == tag && (*this)[(s & kIndexMask) - 1] == k) return false;
    }
  }

  uint32_t find(Key k) const {
    const uint64_t h = mixKey(k);
    const uint32_t tag = tagOf(h);
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const uint32_t s = slots_[i];
      if (s == 0) return kNotFound;
      if ((s & kTagMask) == tag && (*this)[(s & kIndexMask) - 1] == k) return (s & kIndexMask) - 1;
    }
  }

 private:
  static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
  static constexpr uint32_t kTagMask = ~kIndexMask;
  static constexpr int kBlockBits = 12;
  static constexpr size_t kBlockSize = size_t(1) << kBlockBits;
  static constexpr uint32_t kBlockMask = kBlockSize - 1;

  // The tag comes from the hash bits the slot position does not use.
  static uint32_t tagOf(uint64_t h) { return static_cast<uint32_t>(h >> 58) << kIndexBits; }

  void append(Key k) {
    if ((count_ & kBlockMask) == 0) blocks_.emplace_back(new Key[kBlockSize]);
    blocks_.back()[count_ & kBlockMask] = k;
    ++count_;
  }

  void grow() {
    std::vector<uint32_t> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, 0);
    const size_t mask = slots_.size() - 1;
    for (uint32_t s : old) {
      if (s == 0) continue;
      size_t i = mixKey((*this)[(s & kIndexMask) - 1]) & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  std::vector<std::unique_ptr<Key[]>> blocks_;
  std::vector<uint32_t> slots_;
  uint32_t count_ = 0;
};

}  // namespace solver

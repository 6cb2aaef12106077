#include "solver/solver.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "core/direction.h"
#include "core/route_walk.h"
#include "core/tile_rules.h"
#include "solver/state_set.h"

namespace solver {
namespace {

constexpr int kMaxSymbols = 32;
constexpr int kMaxCells = 25;
constexpr int kTabledCodes = 128;
// Between two looks at the cancel flag; a look is cheap, but not free.
constexpr uint32_t kCancelStride = 1024;
// Between two looks at the clock of a search run in slices: a few tens of
// microseconds of work.
constexpr uint32_t kSliceStride = 32;
using SliceClock = std::chrono::steady_clock;

// Which cells can change (empty or holding a movable tile) and the symbol of
// each code that can stand in them. Fixed tiles never move and nothing moves
// onto them, so they are left out of the state; each changeable cell takes
// as few bits as the symbols need, so most boards fit a 64-bit key.
struct Codec {
  int varCount = 0;
  int varCells[kMaxCells];
  int slotOfCell[kMaxCells];
  int symOfCode[64];
  int codeOfSym[kMaxSymbols];
  int symCount = 0;
  int bits = 1;

  bool build(const core::Board& b) {
    for (int& s : symOfCode) s = -1;
    symOfCode[0] = 0;
    codeOfSym[0] = 0;
    symCount = 1;
    bool tooMany = false;
    auto addCode = [&](int code) {
      if (symOfCode[code] >= 0) return;
      if (symCount == kMaxSymbols) {
        tooMany = true;
        return;
      }
      symOfCode[code] = symCount;
      codeOfSym[symCount++] = code;
    };
    for (int i = 0; i < b.cellCount(); ++i) {
      slotOfCell[i] = -1;
      const int c = b.codes[i];
      if (c != 0 && !core::isPickableCode(c)) continue;
      slotOfCell[i] = varCount;
      varCells[varCount++] = i;
      if (c == 0) continue;
      addCode(c);
      addCode(core::turnedStraightCode(c));
    }
    while ((1 << bits) < symCount) ++bits;
    return !tooMany;
  }

  int keyBits() const { return varCount * bits; }

  template <typename Key>
  int symAt(Key k, int slot) const {
    return static_cast<int>((k >> (bits * slot)) & ((1u << bits) - 1));
  }
  template <typename Key>
  Key withSym(Key k, int slot, int sym) const {
    const Key mask = Key((1u << bits) - 1) << (bits * slot);
    return (k & ~mask) | (Key(sym) << (bits * slot));
  }

  template <typename Key>
  Key encode(const std::vector<int>& codes) const {
    Key k = 0;
    for (int s = 0; s < varCount; ++s) k = withSym(k, s, symOfCode[codes[varCells[s]]]);
    return k;
  }
  // Writes the cells of key k into codes; answers the empty cells as a bit set.
  template <typename Key>
  uint32_t decodeInto(Key k, std::vector<int>& codes) const {
    uint32_t empty = 0;
    for (int s = 0; s < varCount; ++s) {
      const int sym = symAt(k, s);
      codes[varCells[s]] = codeOfSym[sym];
      if (sym == 0) empty |= 1u << varCells[s];
    }
    return empty;
  }
};

// Scan steps as (row, column) steps. The order fixes which of several
// shortest move lists is found and how many states are met on the way,
// which the level generator's cap depends on: keep it.
constexpr int kSteps[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};

// exitSide of every code below kTabledCodes, worked out once from the tile
// rules.
struct ExitTable {
  int side[kTabledCodes][4];
  ExitTable() {
    for (int code = 0; code < kTabledCodes; ++code) {
      const core::StoneBox box = core::StoneBox::fromCode(code);
      for (int dir = 0; dir < 4; ++dir) {
        const int out = box.checkIn(dir) ? box.getPosOut(dir) : -1;
        side[code][dir] = code != 0 && core::isDirection(out) ? out : -1;
      }
    }
  }
};
const ExitTable& exitTable() {
  static const ExitTable table;
  return table;
}

template <typename Key>
class Search {
 public:
  Search(const core::Board& board, const Codec& codec, const SolveLimits& limits)
      : board_(board), work_(board), codec_(codec), limits_(limits) {
    const core::BoardGeometry g = board.geometry();
    if (board.isCell(board.startIndex)) {
      const core::Vec2I first = g.getIdxCheckByDirect(board.startIndex, board.startSide);
      if (g.isInMatrix(first)) firstCell_ = g.indexOf(first);
    }
    for (int slot = 0; slot < codec.varCount; ++slot)
      for (int sym = 0; sym < codec.symCount; ++sym) place_[slot][sym] = Key(sym) << (codec.bits * slot);
    const int n = board.n;
    for (int cell = 0; cell < n * n; ++cell) {
      besides_[cell] = 0;
      for (const auto& step : kSteps) {
        const int r = cell / n + step[0], c = cell % n + step[1];
        if (r >= 0 && r < n && c >= 0 && c < n) besides_[cell] |= 1u << (r * n + c);
      }
    }
  }

  // Known boards to note on the way (solveToward); boards that differ in a
  // fixed cell or hold a code this board has not cannot be met and are left out.
  void know(const std::vector<KnownBoard>& known) {
    for (size_t i = 0; i < known.size(); ++i) {
      const std::vector<int>& codes = known[i].codes;
      if (codes.size() != board_.codes.size()) continue;
      bool fits = true;
      for (int cell = 0; cell < board_.cellCount() && fits; ++cell) {
        if (codec_.slotOfCell[cell] < 0) fits = codes[cell] == board_.codes[cell];
        else fits = codes[cell] >= 0 && codes[cell] < 64 && codec_.symOfCode[codes[cell]] >= 0;
      }
      if (!fits) continue;
      const Key k = codec_.encode<Key>(codes);
      auto [at, added] = known_.try_emplace(k, Known{known[i].movesLeft, static_cast<int>(i)});
      if (!added && known[i].movesLeft < at->second.movesLeft) at->second = {known[i].movesLeft, static_cast<int>(i)};
    }
  }

  SolveResult run() { return *resume(nullptr); }

  // Goes on from where the last call stopped until the search ends (its
  // answer) or the clock passes *until (nothing yet). Stopping between two
  // boards changes nothing of the order, so a search run in slices meets
  // the boards, and answers, as one run at once.
  std::optional<SolveResult> resume(const SliceClock::time_point* until) {
    SolveResult result;
    if (!begun_) {
      begun_ = true;
      seen_.insert(codec_.encode<Key>(board_.codes));
      layerStart_.push_back(0);
      if (solvedNow()) return finish(result, SolveStatus::Solved, 0);
      // The board's own known way, if any, is not noted: its answer needs a
      // first move, which only a known board met after one comes with.
    }
    // Each slice expands one board at least, so slices always get on.
    const uint32_t sliceStart = head_;
    for (; head_ < seen_.size(); ++head_) {
      const uint32_t head = head_;
      if (until && head != sliceStart && head % kSliceStride == 0 && SliceClock::now() >= *until) return std::nullopt;
      if (head == layerEnd_) {
        ++depth_;
        layerEnd_ = seen_.size();
        layerStart_.push_back(head);
        // Every board up to this depth has been met and none is solved, so
        // no solution is shorter than depth + 1.
        if (best_.index >= 0 && best_.length <= depth_ + 1) return knownWay(result, true);
      }
      const int depth = depth_;  // of the node being expanded
      if (depth + 1 > limits_.maxDepth) return stopped(result);
      if (limits_.cancel && head % kCancelStride == 0 && limits_.cancel->load(std::memory_order_relaxed))
        return finish(result, SolveStatus::Cancelled);
      const Key key = seen_[head];
      empty_ = codec_.decodeInto(key, work_.codes);
      const uint32_t reach = reachedCells();
      bool solved = false;
      Move last;
      forEachChild(key, [&](Key child, const Move& move) {
        if (!seen_.insert(child)) return false;
        if (!known_.empty()) noteKnown(child, head, depth + 1, move);
        // A child's walk can only differ from this board's where the move
        // changed a cell the walk reached or stopped at.
        if (!(reach & (1u << move.from)) && !(reach & (1u << move.to))) return false;
        solved = childSolves(move);
        last = move;
        return solved;
      });
      if (solved) {
        const uint32_t states = seen_.size();
        result.moves = pathTo(head, depth);
        result.moves.push_back(last);
        finish(result, SolveStatus::Solved, depth + 1);
        result.states = states;
        return result;
      }
      if (seen_.size() > limits_.maxStates || seen_.full()) return stopped(result);
    }
    return finish(result, SolveStatus::Unsolvable);
  }

 private:
  struct Known {
    int movesLeft = 0;
    int index = -1;
  };
  // The shortest way through a known board met so far.
  struct KnownWay {
    int length = 0;
    int index = -1;
    int depth = 0;        // of the known board
    uint32_t parent = 0;  // the node it was met from
    Move last;            // the move from there
  };
  struct KeyHash {
    size_t operator()(Key k) const { return static_cast<size_t>(mixKey(k)); }
  };

  void noteKnown(Key child, uint32_t parent, int depth, const Move& move) {
    auto at = known_.find(child);
    if (at == known_.end()) return;
    const int length = depth + at->second.movesLeft;
    if (best_.index < 0 || length < best_.length) best_ = {length, at->second.index, depth, parent, move};
  }

  // At the cap: the way through a known board if one was met, else nothing.
  SolveResult& stopped(SolveResult& result) {
    if (best_.index >= 0) return knownWay(result, false);
    return finish(result, SolveStatus::LimitReached);
  }

  SolveResult& knownWay(SolveResult& result, bool shortest) {
    const size_t states = seen_.size();
    result.moves = pathTo(best_.parent, best_.depth - 1);
    result.moves.push_back(best_.last);
    finish(result, SolveStatus::Solved, best_.length);
    result.states = states;
    result.shortest = shortest;
    result.viaKnown = best_.index;
    return result;
  }

  SolveResult& finish(SolveResult& result, SolveStatus status, int minMoves = -1) {
    result.status = status;
    result.minMoves = minMoves;
    result.states = seen_.size();
    return result;
  }

  // Calls visit(child key, move) for every move of the board in work_ (its
  // empty cells in empty_), whose key is `key`, in the order that numbers the states; stops when visit
  // answers true.
  template <typename Visit>
  void forEachChild(Key key, Visit&& visit) const {
    const int n = board_.n;
    const uint32_t empty = empty_;
    for (int slot = 0; slot < codec_.varCount; ++slot) {
      const int cell = codec_.varCells[slot];
      const int code = work_.codes[cell];
      if (code == 0) continue;
      const int sym = codec_.symOfCode[code];
      const Key lifted = key - place_[slot][sym];
      const int row = cell / n, col = cell % n;
      // A tile with no empty cell beside it has no slide.
      if (empty & besides_[cell]) {
        for (const auto& step : kSteps) {
          for (int j = 1; j < n; ++j) {
            const int r = row + step[0] * j, c = col + step[1] * j;
            if (r < 0 || r >= n || c < 0 || c >= n) break;
            const int target = r * n + c;
            if (!(empty & (1u << target))) break;
            if (visit(lifted + place_[codec_.slotOfCell[target]][sym], Move{Move::Slide, cell, target})) return;
          }
        }
      }
      if (const int turned = core::turnedStraightCode(code); turned != code) {
        if (visit(lifted + place_[slot][codec_.symOfCode[turned]], Move{Move::Tap, cell, cell})) return;
      }
    }
  }

  bool solvedNow() {
    if (firstCell_ < 0) return false;
    scratch_.clear();
    return core::checkMove(work_, firstCell_, work_.startSide, scratch_);
  }

  bool childSolves(const Move& move) {
    const int from = move.from, to = move.to;
    const int oldFrom = work_.codes[from], oldTo = work_.codes[to];
    if (move.kind == Move::Tap) {
      work_.codes[from] = core::turnedStraightCode(oldFrom);
    } else {
      work_.codes[to] = oldFrom;
      work_.codes[from] = 0;
    }
    const bool solved = solvedNow();
    work_.codes[from] = oldFrom;
    work_.codes[to] = oldTo;
    return solved;
  }

  // Every cell the walk from the start enters or stops at on the board in
  // work_, as a bit set. It steps exactly as core::checkMove does.
  uint32_t reachedCells() const {
    if (firstCell_ < 0) return 0;
    const int n = board_.n;
    const int maxSteps = 4 * n * n + 1;
    uint32_t reach = 0;
    int index = firstCell_, dir = work_.startSide;
    for (int steps = 0; steps <= maxSteps && index >= 0; ++steps) {
      reach |= 1u << index;
      const int out = exitSide(work_.codes[index], dir);
      if (out < 0) break;
      const int r = index / n + core::rowStep(out), c = index % n + core::colStep(out);
      index = r >= 0 && r < n && c >= 0 && c < n ? r * n + c : -1;
      dir = out;
    }
    return reach;
  }

  // The side the ball leaves a tile of `code` by when it enters moving in
  // dir; -1 when it cannot enter or cannot leave.
  int exitSide(int code, int dir) const {
    if (code >= 0 && code < kTabledCodes) return exitTable().side[code][dir];
    const core::StoneBox box = core::StoneBox::fromCode(code);
    const int out = box.checkIn(dir) ? box.getPosOut(dir) : -1;
    return code != 0 && core::isDirection(out) ? out : -1;
  }

  // The moves that lead to `node` at `depth`. A node's parent is its
  // neighbour of the layer before with the lowest number (the first one
  // expanded), and every move can be undone, so the way back is found from
  // the node's own moves rather than stored for every state.
  std::vector<Move> pathTo(uint32_t node, int depth) {
    std::vector<Move> path(depth);
    for (int d = depth; d > 0; --d) {
      const uint32_t lo = layerStart_[d - 1], hi = layerStart_[d];
      const Key key = seen_[node];
      empty_ = codec_.decodeInto(key, work_.codes);
      uint32_t parent = StateSet<Key>::kNotFound;
      Move back;
      forEachChild(key, [&](Key child, const Move& move) {
        const uint32_t at = seen_.find(child);
        if (at >= lo && at < hi && at < parent) {
          parent = at;
          back = move;
        }
        return false;
      });
      path[d - 1] = back.kind == Move::Tap ? back : Move{Move::Slide, back.to, back.from};
      node = parent;
    }
    return path;
  }

  const core::Board& board_;
  core::Board work_;
  const Codec& codec_;
  const SolveLimits& limits_;
  int firstCell_ = -1;
  Key place_[kMaxCells][kMaxSymbols];  // a symbol's value in a slot of the key
  uint32_t besides_[kMaxCells];        // the cells next to each cell
  uint32_t empty_ = 0;                 // the empty cells of work_
  StateSet<Key> seen_;
  std::unordered_map<Key, Known, KeyHash> known_;
  KnownWay best_;
  std::vector<uint32_t> layerStart_;  // first node of each depth
  // Where resume() goes on: the next node to expand, the end of its layer
  // and its depth.
  bool begun_ = false;
  uint32_t head_ = 0;
  uint32_t layerEnd_ = 1;
  int depth_ = 0;
  std::vector<int> scratch_;
};

}  // namespace

const char* statusName(SolveStatus status) {
  switch (status) {
    case SolveStatus::Solved: return "solved";
    case SolveStatus::Unsolvable: return "unsolvable";
    case SolveStatus::LimitReached: return "limit reached";
    case SolveStatus::BadBoard: return "bad board";
    case SolveStatus::Cancelled: return "cancelled";
  }
  return "?";
}

namespace {
template <typename Key>
SolveResult runSearch(const core::Board& board, const Codec& codec, const std::vector<KnownBoard>* known,
                      const SolveLimits& limits) {
  Search<Key> search(board, codec, limits);
  if (known) search.know(*known);
  return search.run();
}

SolveResult searchFrom(const core::Board& board, const std::vector<KnownBoard>* known, const SolveLimits& limits) {
  const int n = board.n;
  if ((n != 4 && n != 5) || static_cast<int>(board.codes.size()) != n * n) return {};
  for (int c : board.codes)
    if (c < 0) return {};
  Codec codec;
  if (!codec.build(board)) return {};
  if (codec.keyBits() <= 64) return runSearch<uint64_t>(board, codec, known, limits);
  return runSearch<WideKey>(board, codec, known, limits);
}
}  // namespace

SolveResult solve(const core::Board& board, const SolveLimits& limits) { return searchFrom(board, nullptr, limits); }

SolveResult solveToward(const core::Board& board, const std::vector<KnownBoard>& known, const SolveLimits& limits) {
  return searchFrom(board, &known, limits);
}

struct SteppedSolve::Impl {
  // The search keeps references to these, so they live here, in one place.
  core::Board board;
  std::vector<KnownBoard> known;
  SolveLimits limits;
  Codec codec;
  std::optional<SolveResult> done;  // the answer, or at once for a board the search cannot take
  std::unique_ptr<Search<uint64_t>> narrow;
  std::unique_ptr<Search<WideKey>> wide;
};

SteppedSolve::SteppedSolve(core::Board board, std::vector<KnownBoard> known, const SolveLimits& limits)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.board = std::move(board);
  m.known = std::move(known);
  m.limits = limits;
  const int n = m.board.n;
  bool readable = (n == 4 || n == 5) && static_cast<int>(m.board.codes.size()) == n * n;
  for (int c : m.board.codes) readable = readable && c >= 0;
  if (!readable || !m.codec.build(m.board)) {
    m.done = SolveResult{};
  } else if (m.codec.keyBits() <= 64) {
    m.narrow = std::make_unique<Search<uint64_t>>(m.board, m.codec, m.limits);
    m.narrow->know(m.known);
  } else {
    m.wide = std::make_unique<Search<WideKey>>(m.board, m.codec, m.limits);
    m.wide->know(m.known);
  }
}

SteppedSolve::~SteppedSolve() = default;

std::optional<SolveResult> SteppedSolve::runUntil(std::chrono::steady_clock::time_point until) {
  Impl& m = *impl_;
  if (m.done) return m.done;
  const bool endless = until == std::chrono::steady_clock::time_point::max();
  m.done = m.narrow ? m.narrow->resume(endless ? nullptr : &until) : m.wide->resume(endless ? nullptr : &until);
  return m.done;
}

}  // namespace solver

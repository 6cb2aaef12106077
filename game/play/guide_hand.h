#pragma once
// The first level's guide: on the very first start a hand shows the one
// drag that level 1 needs, over and over, until the player makes a move.
// The store remembers that it was seen, so it never comes back.
namespace eng {
class Node;
}  // namespace eng
class PlayBoard;

class GuideHand {
 public:
  explicit GuideHand(PlayBoard& board) : board_(board) {}
  // Shown on level 1 while the store has not seen it.
  void show(int level);
  // The first move ends it for good.
  void end();
  // The hand went with the board's children.
  void forget() { hand_ = nullptr; }
  const eng::Node* hand() const { return hand_; }

 private:
  PlayBoard& board_;
  eng::Node* hand_ = nullptr;  // a child of the board while it shows
};

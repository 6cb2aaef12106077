/*
 * Acts out the first move of a solution with a drawn hand that repeats it over the board. show
 * searches from the board as it stands, puts the hand on the move's starting cell and loops a tap
 * or a slide; end takes the hand away and writes the flag that show reads. The pointer hand_ links
 * the two: while it is set, show adds no second hand, and without it end does nothing.
 */
#include "play/guide_hand.h"

#include "eng/platform/store.h"
#include "eng/render/draw_node.h"
#include "eng/scene/layer.h"
#include "eng/time/action.h"
#include "eng/time/actions.h"
#include "play/play_board.h"
#include "solver/route_tiles.h"
#include "solver/solver.h"

namespace {
constexpr const char* kKeyGuideSeen = "key_guide_hand_x";
constexpr int kGuideZ = 20;
constexpr float kGuideSlideSeconds = 0.9f;

// A hand pointing up, its fingertip at the node's origin.
eng::DrawNode* drawHand() {
  eng::DrawNode* hand = eng::DrawNode::create();
  const eng::Color4F edge{0.25f, 0.15f, 0.1f, 0.9f}, skin{1.0f, 0.86f, 0.72f, 1.0f};
  // The outline first, the skin over it a little smaller.
  hand->drawSegment({0, -6}, {0, -80}, 25, edge);
  hand->drawSegment({-34, -96}, {-64, -62}, 19, edge);
  hand->drawDot({8, -128}, 58, edge);
  // Same lines as the outline, each 5 units smaller (25 to 20, 19 to 14), which leaves an even
  // rim.
  hand->drawSegment({0, -6}, {0, -80}, 20, skin);
  hand->drawSegment({-34, -96}, {-64, -62}, 14, skin);
  hand->drawDot({8, -128}, 53, skin);
  hand->drawDot({0, -10}, 9, eng::Color4F{1.0f, 0.95f, 0.9f, 1.0f});
  return hand;
}
}  // namespace

void GuideHand::show(int level) {
  eng::Layer* board = board_.node();
  if (level != 1 || !board || !board_.hasLevel() || hand_) return;
  if (eng::Store::instance().getBool(kKeyGuideSeen, false)) return;
  solver::SolveLimits limits;
  limits.maxStates = solver::kFrameSearchStates;
  const solver::SolveResult solved = solver::solve(board_.state().board(), limits);
  // A search that hits its cap shows no hand and leaves the flag unset, so a later show can try
  // again.
  if (solved.status != solver::SolveStatus::Solved || solved.moves.empty()) return;
  const solver::Move first = solved.moves.front();
  const float boardScale = board_.scale();
  const eng::Vec2 from = board_.view().cellPosition(first.from), to = board_.view().cellPosition(first.to);

  eng::DrawNode* hand = drawHand();
  hand->setName("guide_hand");
  hand->setScale(boardScale);
  hand->setPosition(from);
  board->addChild(hand, kGuideZ);
  // A tap presses in place; a slide carries the tile from its cell to where
  // it must go, then starts again from the cell.
  eng::Action* once =
      first.kind == solver::Move::Tap
          ? eng::Sequence::create(eng::ScaleTo::create(0.2f, boardScale * 0.85f), eng::ScaleTo::create(0.2f, boardScale),
                                  eng::DelayTime::create(0.8f))
          : eng::Sequence::create(eng::DelayTime::create(0.3f), eng::MoveTo::create(kGuideSlideSeconds, to),
                                  eng::DelayTime::create(0.4f), eng::Hide::create(),
                                  eng::CallFunc::create([hand, from] { hand->setPosition(from); }),
                                  eng::DelayTime::create(0.3f), eng::Show::create());
  // One round takes 1.2 seconds for a tap and 1.9 for a slide, which hides the hand before it
  // jumps back.
  hand->runAction(eng::RepeatForever::create(once));
  hand_ = hand;
}

void GuideHand::end() {
  // Without this check a move made with no hand showing would mark the guide as seen.
  if (!hand_) return;
  hand_->removeFromParent();
  hand_ = nullptr;
  eng::Store::instance().setBool(kKeyGuideSeen, true);
}

#pragma once
// The desktop's stand-in for a rewarded video: a full-screen layer above
// everything with a countdown on the engine clock and a close button. It
// reports 2 on the first frame it is up, then 5 when the player closes it
// after the countdown or 4 when the player closes it before. Touches and
// the back key go no further while it is up; back closes it like the button.
#include <functional>

#include "eng/base/ref_ptr.h"
#include "eng/event/listeners.h"
#include "eng/scene/layer.h"

namespace eng {
class Label;
class MenuItem;
}  // namespace eng

namespace host {

class VideoOverlay : public eng::Layer {
 public:
  enum class Phase { Opening, Playing, Finished, Closed };
  using Report = std::function<void(int state)>;

  static constexpr int kZOrder = 1 << 30;  // above every dialog
  static constexpr int kStateOpened = 2;
  static constexpr int kStateClosedEarly = 4;
  static constexpr int kStateRewarded = 5;

  // seconds: the video's length (not a finite non-negative number: 5).
  static VideoOverlay* create(int sourceId, float seconds, Report report);
  bool init(int sourceId, float seconds, Report report);
  ~VideoOverlay() override;
  const char* kind() const override { return "VideoOverlay"; }

  // The overlay in the running scene, if any.
  static VideoOverlay* current() { return mCurrent; }

  Phase phase() const { return phase_; }
  int sourceId() const { return sourceId_; }
  // Whole seconds the countdown shows (rounded up, 0 once it has run out).
  int shownSeconds() const;
  eng::Label* countdownLabel() const { return countdown_; }
  eng::MenuItem* closeButton() const { return closeButton_; }

  // What the close button and the back key do. Ignored before the opening
  // has been reported and after the overlay has closed.
  void close();
  // Takes the overlay away without a report (the host going away).
  void dismissSilently();

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

 public:
  VideoOverlay() = default;

 private:
  void refreshTexts();

  static VideoOverlay* mCurrent;

  int sourceId_ = 0;
  double seconds_ = 5;
  double elapsed_ = 0;
  Phase phase_ = Phase::Opening;
  Report report_;
  eng::Label* caption_ = nullptr;    // children, held by the tree
  eng::Label* countdown_ = nullptr;
  eng::MenuItem* closeButton_ = nullptr;
  eng::RefPtr<eng::EventListenerTouchOneByOne> touchListener_;
  eng::RefPtr<eng::EventListenerKeyboard> keyListener_;
};

}  // namespace host

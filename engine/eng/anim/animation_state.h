#pragma once
// Tracks of playing clips on one skeleton: set a clip by name, advance time,
// pose the skeleton, and report start, interrupt, end, complete and keyed
// events. Reports are queued while posing and delivered afterwards by
// drainEvents(), so a listener may replace clips or clear tracks safely.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "eng/anim/skeleton_data.h"

namespace eng {

class Skeleton;

struct TrackEntry {
  int track = 0;
  const SkeletonClip* animation = nullptr;
  bool loop = false;
  float trackTime = 0;  ///< seconds since the entry was set, scaled
  float timeScale = 1;

  const std::string& animationName() const { return animation->name; }
  // The time inside the clip that trackTime maps to.
  float clipTime() const;

 private:
  friend class AnimationState;
  float lastApplied_ = -1;  ///< trackTime at the previous apply, -1 before the first
  bool completed_ = false;
};

class AnimationState {
 public:
  static constexpr int kMaxTracks = 16;
  using EntryListener = std::function<void(TrackEntry* entry)>;
  using EventListener = std::function<void(TrackEntry* entry, const SkeletonEvent& event)>;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  // Null (with a log line, tracks unchanged) when the clip or track does not exist.
  TrackEntry* setAnimation(int track, const std::string& name, bool loop);
  TrackEntry* getCurrent(int track) const;
  // "" when the track is empty.
  std::string currentAnimationName(int track) const;
  void clearTrack(int track);
  void clearTracks();

  void update(float dt);
  // Resets the skeleton to its setup pose and applies every track on top.
  void apply(Skeleton& skeleton);
  // Poses the skeleton at the tracks' current times without reporting
  // anything (a clip set between two frames shows its first pose at once).
  void pose(Skeleton& skeleton) const;
  // Calls the listeners for everything queued so far.
  void drainEvents();

  void setStartListener(EntryListener l) { onStart_ = std::move(l); }
  void setInterruptListener(EntryListener l) { onInterrupt_ = std::move(l); }
  void setEndListener(EntryListener l) { onEnd_ = std::move(l); }
  void setCompleteListener(EntryListener l) { onComplete_ = std::move(l); }
  void setEventListener(EventListener l) { onEvent_ = std::move(l); }

  float timeScale = 1;

 private:
  enum class Kind { Start, Interrupt, End, Complete, Keyed };
  struct Queued {
    Kind kind;
    std::shared_ptr<TrackEntry> entry;  // keeps a replaced entry alive until delivered
    SkeletonEvent event;
  };
  void queue(Kind kind, const std::shared_ptr<TrackEntry>& entry, const SkeletonEvent* event = nullptr);
  void queueEvents(const std::shared_ptr<TrackEntry>& entry, float last, float now);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
  std::vector<Queued> queue_;
  EntryListener onStart_, onInterrupt_, onEnd_, onComplete_;
  EventListener onEvent_;
};

}  // namespace eng

/*
 * Plays clips on numbered tracks and turns their progress into poses and queued reports. A frame
 * runs update() to advance the track times, apply() to pose the skeleton and queue what happened
 * since the previous apply(), then drainEvents() to call the listeners. Tracks are applied in
 * ascending order, so a higher track overwrites properties that a lower one also keys. Entries are
 * shared between the track list and the queue, which lets a report outlive the entry's place on
 * its track.
 */
#include "eng/anim/animation_state.h"

#include <cmath>

#include "eng/anim/skeleton.h"
#include "eng/base/log.h"

namespace eng {
namespace {

// Listeners that keep setting clips from their own start reports would never
// let a drain finish; past this many rounds the rest waits for the next frame.
constexpr int kMaxDrainRounds = 64;

}  // namespace

float TrackEntry::clipTime() const {
  float duration = animation->duration;
  // With a duration of 2, a trackTime of 5 maps to 1 when looping and stays at 2 otherwise. A
  // looping clip of zero length sits at 0, since fmod by zero gives NaN.
  if (loop) return duration > 0 ? std::fmod(trackTime, duration) : 0.0f;
  return std::min(trackTime, duration);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
  if (track < 0 || track >= kMaxTracks) {
    log("Skeleton animation '%s': track %d out of range", name.c_str(), track);
    return nullptr;
  }
  const SkeletonClip* anim = data_ ? data_->findAnimation(name) : nullptr;
  if (!anim) {
    log("Skeleton animation not found: '%s'", name.c_str());
    return nullptr;
  }
  if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(track + 1);
  // The old entry's reports go in ahead of the new Start, so listeners hear Interrupt, End, Start
  // in that order.
  if (tracks_[track]) {
    queue(Kind::Interrupt, tracks_[track]);
    queue(Kind::End, tracks_[track]);
  }
  auto entry = std::make_shared<TrackEntry>();
  entry->track = track;
  entry->animation = anim;
  entry->loop = loop;
  tracks_[track] = entry;
  queue(Kind::Start, entry);
  // The caller doesn't own this pointer: the entry lives only as long as its track or a queued
  // report holds it.
  return entry.get();
}

TrackEntry* AnimationState::getCurrent(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[track].get();
}

std::string AnimationState::currentAnimationName(int track) const {
  TrackEntry* e = getCurrent(track);
  return e ? e->animationName() : std::string();
}

void AnimationState::clearTrack(int track) {
  if (track < 0 || track >= static_cast<int>(tracks_.size()) || !tracks_[track]) return;
  queue(Kind::End, tracks_[track]);
  tracks_[track].reset();
}

void AnimationState::clearTracks() {
  // Goes through clearTrack() so that each occupied track still queues its End.
  for (size_t i = 0; i < tracks_.size(); ++i) clearTrack(static_cast<int>(i));
  tracks_.clear();
}

void AnimationState::update(float dt) {
  for (auto& entry : tracks_) {
    if (entry) entry->trackTime += dt * entry->timeScale * timeScale;
  }
}

void AnimationState::apply(Skeleton& skeleton) {
  skeleton.setToSetupPose();
  for (auto& entry : tracks_) {
    if (!entry) continue;
    const SkeletonClip& anim = *entry->animation;
    float duration = anim.duration;
    float now = entry->trackTime;
    float prev = entry->lastApplied_;
    float clip = entry->clipTime();
    anim.apply(skeleton, clip);

    if (entry->loop) {
      // The -1 on the first apply makes a key at time 0 fall inside the range.
      float lastClip = prev < 0 ? -1.0f : (duration > 0 ? std::fmod(prev, duration) : 0.0f);
      // Whole passes rather than "time went backwards", so a frame longer
      // than the clip still reports its completion.
      bool wrapped = duration <= 0 || std::floor(now / duration) > std::floor(std::max(prev, 0.0f) / duration);
      // On a wrap the range is split at the clip's end. With duration 1, prev 0.9 and now 1.2,
      // events in (0.9, 1] come first, then Complete, then events from 0 up to 0.2.
      if (wrapped && duration > 0) {
        queueEvents(entry, lastClip, duration);
        queue(Kind::Complete, entry);
        queueEvents(entry, -1.0f, clip);
      } else {
        // A loop of zero length lands here too: its keys at 0 fire on the first apply only, while
        // Complete is queued on every apply.
        queueEvents(entry, lastClip, clip);
        if (wrapped) queue(Kind::Complete, entry);
      }
    } else {
      float lastClip = prev < 0 ? -1.0f : std::min(prev, duration);
      queueEvents(entry, lastClip, clip);
      // A finished entry stays on its track holding the last pose, so the flag keeps Complete from
      // repeating each frame.
      if (!entry->completed_ && now >= duration) {
        entry->completed_ = true;
        queue(Kind::Complete, entry);
      }
    }
    entry->lastApplied_ = now;
  }
}

void AnimationState::pose(Skeleton& skeleton) const {
  // Leaves lastApplied_ alone, so the next apply() still collects the events this pose passed
  // over.
  skeleton.setToSetupPose();
  for (const auto& entry : tracks_) {
    if (entry) entry->animation->apply(skeleton, entry->clipTime());
  }
}

void AnimationState::queueEvents(const std::shared_ptr<TrackEntry>& entry, float last, float now) {
  std::vector<SkeletonEvent> fired;
  entry->animation->collectEvents(last, now, fired);
  for (const SkeletonEvent& e : fired) queue(Kind::Keyed, entry, &e);
}

void AnimationState::queue(Kind kind, const std::shared_ptr<TrackEntry>& entry, const SkeletonEvent* event) {
  queue_.push_back({kind, entry, event ? *event : SkeletonEvent{}});
}

void AnimationState::drainEvents() {
  for (int round = 0; round < kMaxDrainRounds && !queue_.empty(); ++round) {
    std::vector<Queued> batch;
    // Listeners may queue more reports while the batch runs. Those land in the emptied queue_ and
    // wait for the next round, so the loop below never iterates a vector that is growing.
    batch.swap(queue_);
    for (Queued& q : batch) {
      // Copies: a listener may replace itself while it runs.
      EntryListener entryListener;
      switch (q.kind) {
        case Kind::Start: entryListener = onStart_; break;
        case Kind::Interrupt: entryListener = onInterrupt_; break;
        case Kind::End: entryListener = onEnd_; break;
        case Kind::Complete: entryListener = onComplete_; break;
        case Kind::Keyed: {
          EventListener l = onEvent_;
          if (l) l(q.entry.get(), q.event);
          // Moves on to the next report, as keyed events have their own listener type and were
          // delivered above.
          continue;
        }
      }
      if (entryListener) entryListener(q.entry.get());
    }
  }
}

}  // namespace eng

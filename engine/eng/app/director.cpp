/*
 * Takes scenes in and out and drives a frame in a fixed order: clock, input, hooks, network
 * completions, scheduler, drawing, release pool. Queued input becomes calls on the
 * EventDispatcher, whose scene root replaceScene sets. A touch stays in a map from its down to its
 * up or cancel, so its moves and its end reach the dispatcher as the same object. Drawing,
 * screenshots and full screen go through functions set from outside.
 */
#include "eng/app/director.h"

#include "eng/base/log.h"
#include "eng/base/ref.h"
#include "eng/event/event_dispatcher.h"
#include "eng/net/http.h"
#include "eng/scene/scene.h"
#include "eng/time/action_manager.h"
#include "eng/time/scheduler.h"

namespace eng {

Director& Director::instance() {
  static Director director;
  return director;
}

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
  // Keeps the outgoing scene alive past the new one's entry. Passing the running scene exits it,
  // cleans it up and enters it again; null leaves none running.
  RefPtr<Scene> old = scene_;
  if (old) {
    old->onExit();
    old->cleanup();
  }
  scene_ = scene;
  EventDispatcher::instance().setSceneRoot(scene_.get());
  if (scene_) {
    scene_->onEnter();
    scene_->onEnterTransitionDidFinish();
  }
}

void Director::addFrameHook(std::function<void()> hook) { hooks_[nextHook_++] = std::move(hook); }

bool Director::saveScreenshot(const std::string& path) {
  if (!shot_) {
    log("screenshot: no renderer, %s not written", path.c_str());
    return false;
  }
  return shot_(path);
}

void Director::dispatchInput() {
  std::vector<InputEvent> events;
  // Handlers may queue more input: with the queue swapped out, that waits for the next frame and
  // cannot disturb this loop.
  events.swap(input_);
  EventDispatcher& d = EventDispatcher::instance();
  for (const InputEvent& e : events) {
    if (e.key == KeyCode::Fullscreen && (e.kind == InputEvent::Kind::KeyDown || e.kind == InputEvent::Kind::KeyUp)) {
      if (e.kind == InputEvent::Kind::KeyDown && fullscreen_) fullscreen_();
      continue;
    }
    switch (e.kind) {
      case InputEvent::Kind::TouchDown: {
        if (touches_.count(e.id)) break;  // a second down without an up
        RefPtr<Touch> t(Touch::create(e.id, e.location));
        touches_[e.id] = t;
        d.touchBegan(t.get());
        break;
      }
      case InputEvent::Kind::TouchMove: {
        auto it = touches_.find(e.id);
        if (it == touches_.end()) break;
        RefPtr<Touch> t = it->second;
        t->moveTo(e.location);
        d.touchMoved(t.get());
        break;
      }
      case InputEvent::Kind::TouchUp:
      case InputEvent::Kind::TouchCancel: {
        auto it = touches_.find(e.id);
        if (it == touches_.end()) break;
        RefPtr<Touch> t = it->second;
        // Erased first, so the id is free during the handler while t keeps the touch alive. Down
        // 3, down 3, up 3 gives one began and one ended.
        touches_.erase(it);
        if (t->getLocation() != e.location) t->moveTo(e.location);
        if (e.kind == InputEvent::Kind::TouchUp) {
          d.touchEnded(t.get());
        } else {
          d.touchCancelled(t.get());
        }
        break;
      }
      case InputEvent::Kind::KeyDown:
        d.keyPressed(e.key);
        break;
      case InputEvent::Kind::KeyUp:
        d.keyReleased(e.key);
        break;
      case InputEvent::Kind::PointerMove:
        d.pointerMoved();
        break;
    }
  }
}

void Director::mainLoop(float dt) {
  ++frames_;
  advanceEngineTime(dt);
  dispatchInput();
  // A hook may add another; this frame runs the ones there were.
  std::vector<int> ids;
  for (auto& [id, hook] : hooks_) ids.push_back(id);
  for (int id : ids) {
    auto it = hooks_.find(id);
    if (it != hooks_.end()) {
      auto hook = it->second;
      hook();
    }
  }
  // Network completions arrive here, on the main thread, inside the frame.
  HttpClient::instance().pump();
  Scheduler::instance().update(dt);
  if (draw_ && scene_) draw_(scene_.get());
  // Last, so autoreleased objects survive through this frame's drawing.
  AutoreleasePool::instance().drain();
}

// The frame hooks, the draw, screenshot and full-screen functions and the interval survive a
// reset; touches still held are dropped without a cancel.
void Director::reset() {
  if (scene_) {
    scene_->onExit();
    scene_->cleanup();
    scene_.reset();
  }
  EventDispatcher::instance().setSceneRoot(nullptr);
  input_.clear();
  touches_.clear();
  ActionManager::instance().clear();
  Scheduler::instance().clear();
  AutoreleasePool::instance().drain();
  resetEngineTime();
  frames_ = 0;
  ending_ = false;
  animating_ = true;
}

}  // namespace eng

#include "eng/app/script.h"

#include "eng/app/engine_stats.h"
#include "eng/base/log.h"

namespace eng {
ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, double frameInterval)
    : commands_(std::move(commands)), interval_(frameInterval) {}

void ScriptRunner::planNext() {
  while (plan_.frames.empty() && plan_.idleFrames == 0 && next_ < commands_.size() && !quit_) {
    const ScriptCommand& c = commands_[next_++];
    switch (c.kind) {
      case ScriptCommand::Kind::Shot:
      case ScriptCommand::Kind::Tree:
      case ScriptCommand::Kind::Stats: {
        const bool ok = c.kind == ScriptCommand::Kind::Shot   ? Director::instance().saveScreenshot(c.path)
                        : c.kind == ScriptCommand::Kind::Tree ? writeSceneTree(c.path)
                                                              : writeEngineStats(c.path);
        if (!ok) {
          const char* what = c.kind == ScriptCommand::Kind::Shot ? "shot" : c.kind == ScriptCommand::Kind::Tree ? "tree" : "stats";
          log("script line %d: %s %s failed; stopping the script", c.line, what, c.path.c_str());
          failed_ = quit_ = true;
        }
        break;
      }
      case ScriptCommand::Kind::Quit:
        quit_ = true;
        break;
      default:
        plan_ = planScriptCommand(c, interval_);
        break;
    }
    planFrame_ = 0;
    idleDone_ = 0;
  }
}

bool ScriptRunner::beforeFrame() {
  if (planFrame_ >= plan_.frames.size() && idleDone_ >= plan_.idleFrames) {
    plan_ = ScriptPlan();
    planFrame_ = 0;
    idleDone_ = 0;
    planNext();
  }
  if (quit_ || (plan_.frames.empty() && plan_.idleFrames == 0)) return false;
  if (planFrame_ < plan_.frames.size()) {
    for (const InputEvent& e : plan_.frames[planFrame_]) Director::instance().queueInput(e);
    ++planFrame_;
  } else {
    ++idleDone_;
  }
  return true;
}

}  // namespace eng

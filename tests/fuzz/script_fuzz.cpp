// The headless runner's script reader: a script is refused with the number
// of a line it has, or read into commands whose frame plans stay small and
// finite, so no script can exhaust memory or overflow the frame arithmetic.
#include <cmath>
#include <string>

#include "eng/app/script_reader.h"
#include "fuzz_target.h"

PEBBLEWAY_FUZZ_TARGET(script) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::ScriptParseResult parsed = eng::parseScript(text);
  if (parsed.errorLine) {
    PEBBLEWAY_FUZZ_CHECK(parsed.commands.empty());
    PEBBLEWAY_FUZZ_CHECK(!parsed.error.empty());
    PEBBLEWAY_FUZZ_CHECK(parsed.errorLine >= 1);
    return;
  }
  const double interval = 1.0 / 60;
  const size_t maxDragFrames = static_cast<size_t>(eng::kScriptMaxDragSeconds / interval) + 3;
  int lastLine = 0;
  for (const eng::ScriptCommand& c : parsed.commands) {
    PEBBLEWAY_FUZZ_CHECK(c.line > lastLine);
    lastLine = c.line;
    PEBBLEWAY_FUZZ_CHECK(std::isfinite(c.seconds) && c.seconds >= 0);
    eng::ScriptPlan plan = eng::planScriptCommand(c, interval);
    PEBBLEWAY_FUZZ_CHECK(plan.idleFrames >= 0);
    PEBBLEWAY_FUZZ_CHECK(plan.idleFrames <= static_cast<long long>(eng::kScriptMaxWaitSeconds / interval) + 1);
    PEBBLEWAY_FUZZ_CHECK(plan.frames.size() <= maxDragFrames);
    size_t events = 0;
    for (const auto& frame : plan.frames) {
      events += frame.size();
      for (const eng::InputEvent& e : frame)
        PEBBLEWAY_FUZZ_CHECK(std::isfinite(e.location.x) && std::isfinite(e.location.y));
    }
    if (c.kind == eng::ScriptCommand::Kind::Drag) {
      // A press, one move per 10 units, a lift.
      const double steps = std::ceil(c.a.distance(c.b) / 10.0) + 1;
      PEBBLEWAY_FUZZ_CHECK(events <= static_cast<size_t>(steps) + 2);
    }
  }
}

/*
 * Turns script text into commands, and one command into the input of its frames. parseScript
 * splits each line into words and checks them against the command's form and limits; the first bad
 * line ends the reading with its number, a message and no commands. planScriptCommand then lays a
 * command out as touch and key events, pad button changes or idle frames, relying on the limits
 * checked before. The key and pad tables serve the look-up, the error messages and the lists of
 * names alike.
 */
#include "eng/app/script_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace eng {
namespace {

// Takes s only when strtod uses up all of it, so "12px" fails. The isfinite test refuses "inf" and
// "nan", which strtod accepts.
bool parseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The times are bounded by the reader, so the count always fits.
long long framesFor(double seconds, double interval) {
  if (seconds <= 0) return 0;
  // Rounds to the nearest frame: at 1/60 s, 0.5 s gives 30 frames and 0.005 s, a third of a frame,
  // gives none.
  return std::llround(seconds / interval);
}

// The limit itself is allowed, on both sides of zero.
bool coordinate(float v) { return std::fabs(v) <= kScriptMaxCoordinate; }

// WASD name the arrows' codes: the window's table turns them into arrows.
const std::vector<std::pair<std::string, KeyCode>>& keyTable() {
  // Several names may share one code. The table's order is the order in which scriptKeyNames and
  // the error message list the names.
  static const std::vector<std::pair<std::string, KeyCode>> table = {
      {"back", KeyCode::Back},       {"escape", KeyCode::Back},      {"backspace", KeyCode::Backspace},
      {"enter", KeyCode::Enter},     {"space", KeyCode::Space},      {"tab", KeyCode::Tab},
      {"shift-tab", KeyCode::TabBack}, {"left", KeyCode::Left},      {"right", KeyCode::Right},
      {"up", KeyCode::Up},           {"down", KeyCode::Down},        {"w", KeyCode::Up},
      {"a", KeyCode::Left},          {"s", KeyCode::Down},           {"d", KeyCode::Right},
      {"h", KeyCode::Hint},          {"r", KeyCode::Replay},         {"l", KeyCode::Levels},
      {"m", KeyCode::Sound},         {"n", KeyCode::Next},           {"f11", KeyCode::Fullscreen},
      {"shift-left", KeyCode::StepLeft}, {"shift-right", KeyCode::StepRight}, {"shift-up", KeyCode::StepUp},
      {"shift-down", KeyCode::StepDown},
  };
  return table;
}

const std::vector<std::pair<std::string, PadButton>>& padTable() {
  static const std::vector<std::pair<std::string, PadButton>> table = {
      {"up", PadButton::DpadUp},    {"down", PadButton::DpadDown},       {"left", PadButton::DpadLeft},
      {"right", PadButton::DpadRight}, {"a", PadButton::A},              {"b", PadButton::B},
      {"x", PadButton::X},          {"y", PadButton::Y},                 {"lb", PadButton::LeftShoulder},
      {"rb", PadButton::RightShoulder}, {"start", PadButton::Start},     {"back", PadButton::Back},
  };
  return table;
}

// Builds the choices for an error message, such as "up, down, left", with a comma before each name
// but the first.
template <class T>
std::string joined(const std::vector<std::pair<std::string, T>>& table) {
  std::string out;
  for (const auto& [name, value] : table) out += (out.empty() ? "" : ", ") + name;
  return out;
}

}  // namespace

std::vector<std::string> scriptKeyNames() {
  std::vector<std::string> out;
  for (const auto& entry : keyTable()) out.push_back(entry.first);
  return out;
}

std::vector<std::string> scriptPadNames() {
  // These two are not buttons, so padTable lacks them and parseScript tests for them by name.
  std::vector<std::string> out{"connect", "disconnect"};
  for (const auto& entry : padTable()) out.push_back(entry.first);
  return out;
}

ScriptParseResult parseScript(const std::string& text) {
  ScriptParseResult result;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Drops the commands read so far, so a failed parse cannot be half played. The callers write
  // "return fail(...), result": the comma runs fail first and then returns the result it filled
  // in.
  auto fail = [&](const std::string& why) {
    result.errorLine = lineNo;
    result.error = why;
    result.commands.clear();
  };
  const std::string range = " (coordinates within +-" + std::to_string(static_cast<int>(kScriptMaxCoordinate)) + ")";
  while (std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so an error names the line as an editor
    // shows it.
    ++lineNo;
    // Without a '#', find gives npos and substr takes the whole line. A '#' inside a file name
    // also starts a comment.
    std::string line = raw.substr(0, raw.find('#'));
    std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    ScriptCommand c;
    c.line = lineNo;
    const std::string& op = w[0];
    // Reads count words, starting at word number from, into out. A missing word fails just as a
    // malformed one does.
    auto numbers = [&](size_t from, size_t count, float* out) {
      for (size_t i = 0; i < count; ++i) {
        if (from + i >= w.size() || !parseFloat(w[from + i], out[i])) return false;
      }
      return true;
    };
    // The fifth slot is a drag's default time of 0.3 s, which stays when the line gives four
    // numbers.
    float v[5] = {0, 0, 0, 0, 0.3f};
    if (op == "wait") {
      if (w.size() != 2 || !numbers(1, 1, v) || v[0] < 0 || v[0] > kScriptMaxWaitSeconds)
        return fail("wait takes seconds >= 0 (at most a week)"), result;
      c.kind = ScriptCommand::Kind::Wait;
      c.seconds = v[0];
    } else if (op == "tap" || op == "down" || op == "move" || op == "up") {
      if (w.size() != 3 || !numbers(1, 2, v) || !coordinate(v[0]) || !coordinate(v[1]))
        return fail(op + " takes X Y" + range), result;
      c.kind = op == "tap" ? ScriptCommand::Kind::Tap
               : op == "down" ? ScriptCommand::Kind::Down
               : op == "move" ? ScriptCommand::Kind::Move
                              : ScriptCommand::Kind::Up;
      c.a = {v[0], v[1]};
    } else if (op == "drag") {
      // The word count is tested first because numbers then fills w.size() - 1 slots, 4 or 5, and
      // v has five. The coordinate test covers the first four and leaves out the time.
      if ((w.size() != 5 && w.size() != 6) || !numbers(1, w.size() - 1, v) || v[4] < 0 ||
          v[4] > kScriptMaxDragSeconds || !std::all_of(v, v + 4, coordinate))
        return fail("drag takes X1 Y1 X2 Y2 [S]" + range + ", S at most " +
                    std::to_string(static_cast<int>(kScriptMaxDragSeconds))),
               result;
      c.kind = ScriptCommand::Kind::Drag;
      c.a = {v[0], v[1]};
      c.b = {v[2], v[3]};
      c.seconds = v[4];
    } else if (op == "key") {
      const auto& table = keyTable();
      // A wrong number of words is treated as a name not found, so both give the same message.
      auto it = w.size() == 2 ? std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == w[1]; })
                              : table.end();
      if (it == table.end()) return fail("key takes one of " + joined(table)), result;
      c.kind = ScriptCommand::Kind::Key;
      c.key = it->second;
    } else if (op == "pad") {
      const auto& table = padTable();
      auto it = w.size() == 2 ? std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == w[1]; })
                              : table.end();
      c.kind = ScriptCommand::Kind::Pad;
      if (w.size() == 2 && (w[1] == "connect" || w[1] == "disconnect")) {
        c.padOp = w[1] == "connect" ? ScriptCommand::PadOp::Connect : ScriptCommand::PadOp::Disconnect;
      } else if (it != table.end()) {
        c.padButton = static_cast<int>(it->second);
      } else {
        return fail("pad takes connect, disconnect or one of " + joined(table)), result;
      }
    } else if (op == "shot" || op == "tree" || op == "stats") {
      // Words are split at white space, so a file name cannot contain any.
      if (w.size() != 2) return fail(op + " takes one file name"), result;
      c.kind = op == "shot" ? ScriptCommand::Kind::Shot
               : op == "tree" ? ScriptCommand::Kind::Tree
                              : ScriptCommand::Kind::Stats;
      c.path = w[1];
    } else if (op == "quit") {
      if (w.size() != 1) return fail("quit takes nothing"), result;
      c.kind = ScriptCommand::Kind::Quit;
    } else {
      return fail("unknown command '" + op + "'"), result;
    }
    result.commands.push_back(c);
  }
  return result;
}

ScriptPlan planScriptCommand(const ScriptCommand& c, double interval) {
  using K = InputEvent::Kind;
  ScriptPlan plan;
  switch (c.kind) {
    case ScriptCommand::Kind::Wait:
      plan.idleFrames = framesFor(c.seconds, interval);
      break;
    case ScriptCommand::Kind::Tap:
      // Down and up go into separate frames, so the touch is held for one whole frame.
      plan.frames = {{{K::TouchDown, 0, c.a}}, {{K::TouchUp, 0, c.a}}};
      break;
    // Scripted touches all carry id 0, so down, move and up on separate lines belong to the same
    // touch.
    case ScriptCommand::Kind::Down:
      plan.frames = {{{K::TouchDown, 0, c.a}}};
      break;
    case ScriptCommand::Kind::Move:
      plan.frames = {{{K::TouchMove, 0, c.a}}};
      break;
    case ScriptCommand::Kind::Up:
      plan.frames = {{{K::TouchUp, 0, c.a}}};
      break;
    case ScriptCommand::Kind::Drag: {
      // Moves in 10-unit steps, spread over the drag's frames, then the lift.
      float dist = c.a.distance(c.b);
      // A drag of 35 units takes 4 steps. One of no length still takes 1, which keeps the
      // divisions by steps below valid.
      int steps = std::max(1, static_cast<int>(std::ceil(dist / 10.0f)));
      // The cast fits because parsing limits a drag to 600 s, which is 36000 frames at 1/60 s.
      int frames = static_cast<int>(std::max(1LL, framesFor(c.seconds, interval)));
      // Two extra frames: the first holds the touch down and the last the lift, with the moves in
      // 1 to frames.
      plan.frames.assign(static_cast<size_t>(frames) + 2, {});
      plan.frames[0].push_back({K::TouchDown, 0, c.a});
      for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        Vec2 p = c.a + (c.b - c.a) * t;
        // Spreads the steps evenly: 4 steps over 18 frames land in frames 5, 9, 14 and 18. With
        // more steps than frames, several share a frame in order. With 100 steps over 18 frames
        // the first rounds to 0, and max moves it to frame 1, after the touch down's frame.
        int f = std::max(1, static_cast<int>(std::llround(static_cast<double>(i) * frames / steps)));
        plan.frames[static_cast<size_t>(f)].push_back({K::TouchMove, 0, p});
      }
      plan.frames.back().push_back({K::TouchUp, 0, c.b});
      break;
    }
    case ScriptCommand::Kind::Key: {
      InputEvent down{K::KeyDown};
      down.key = c.key;
      InputEvent up{K::KeyUp};
      up.key = c.key;
      plan.frames = {{down}, {up}};
      break;
    }
    case ScriptCommand::Kind::Pad:
      // A pad that was plugged in is opened a frame later, when its arrival
      // is read; the frame after that it takes presses.
      if (c.padOp != ScriptCommand::PadOp::Press) {
        plan.idleFrames = 2;
      } else {
        // The runner steps through frames and takes padFrames by the same index, so two empty
        // frames are needed for the press and the release to be played.
        plan.frames = {{}, {}};
        plan.padFrames = {{{c.padButton, true}}, {{c.padButton, false}}};
        plan.idleFrames = 1;
      }
      break;
    // ScriptRunner carries these out itself; the empty plan lets its loop go straight on to the
    // next command, or end on a quit.
    case ScriptCommand::Kind::Shot:
    case ScriptCommand::Kind::Tree:
    case ScriptCommand::Kind::Stats:
    case ScriptCommand::Kind::Quit:
      break;
  }
  return plan;
}

}  // namespace eng

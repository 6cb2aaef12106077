/*
 * Runs a host method in guarded steps: the signature is parsed and the method looked up, the
 * arguments are checked against the parameter letters, the method is called inside a try block,
 * and a non-void answer is checked against the result letter. A failure at any of these steps is
 * logged and yields the empty variant, which the typed wrappers turn into false, 0 or an empty
 * text.
 */
#include "bridge/host_call.h"

#include <exception>

#include "eng/base/log.h"

namespace bridge {
namespace {

bool fits(char type, const HostValue& v) {
  switch (type) {
    case 'I': return std::holds_alternative<int>(v);
    case 'Z': return std::holds_alternative<bool>(v);
    case 'F': return std::holds_alternative<float>(v);
    case 'S': return std::holds_alternative<std::string>(v);
    case 'V': return std::holds_alternative<std::monostate>(v);
  }
  return false;
}

// Building a std::string from a null pointer is undefined, and so is printing null with %s, so the
// fields of the reference pass through here first.
const char* orEmpty(const char* s) { return s ? s : ""; }

}  // namespace

HostValue callHost(const HostMethodRef& ref, const HostArgs& args, bool* found) {
  if (found) *found = false;
  HostSignature sig = parseHostSignature(orEmpty(ref.signature));
  HostMethod method = HostRegistry::instance().find(orEmpty(ref.classPath), orEmpty(ref.name),
                                                    orEmpty(ref.signature));
  if (!method || !sig.valid) {
    eng::log("%s%s", orEmpty(ref.missingLine), orEmpty(ref.missingName));
    return {};
  }
  // Set before the argument check, so it means that the method exists, not that it ran: a mismatch
  // or an exception below leaves it true.
  if (found) *found = true;
  bool argsFit = sig.params.size() == args.size();
  // Starting from the size comparison keeps sig.params[i] in range.
  for (size_t i = 0; argsFit && i < args.size(); ++i) argsFit = fits(sig.params[i], args[i]);
  if (!argsFit) {
    eng::log("Host call %s.%s: the arguments do not match %s; not called", orEmpty(ref.classPath),
             orEmpty(ref.name), orEmpty(ref.signature));
    return {};
  }
  HostValue result;
  try {
    result = method(args);
  } catch (const std::exception& e) {
    eng::log("Host call %s.%s failed: %s", orEmpty(ref.classPath), orEmpty(ref.name), e.what());
    return {};
  } catch (...) {
    eng::log("Host call %s.%s failed", orEmpty(ref.classPath), orEmpty(ref.name));
    return {};
  }
  // The answer of a void method is dropped unchecked, whatever its type.
  if (sig.result == 'V') return {};
  if (!fits(sig.result, result)) {
    eng::log("Host call %s.%s answered a value of the wrong type; taken as empty",
             orEmpty(ref.classPath), orEmpty(ref.name));
    return {};
  }
  return result;
}

void callHostVoid(const HostMethodRef& ref, const HostArgs& args) { callHost(ref, args); }

bool callHostBool(const HostMethodRef& ref, const HostArgs& args) {
  HostValue v = callHost(ref, args);
  const bool* b = std::get_if<bool>(&v);
  return b ? *b : false;
}

int callHostInt(const HostMethodRef& ref, const HostArgs& args) {
  HostValue v = callHost(ref, args);
  const int* i = std::get_if<int>(&v);
  return i ? *i : 0;
}

std::string callHostText(const HostMethodRef& ref, const HostArgs& args) {
  HostValue v = callHost(ref, args);
  const std::string* s = std::get_if<std::string>(&v);
  return s ? *s : std::string();
}

}  // namespace bridge

/*
 * Keeps the fuzz bodies by target name.
 */
#include <map>
#include <string>

#include "fuzz_target.h"
#include "fuzz_registry.h"

namespace fuzz {

std::map<std::string, Body>& bodies() {
  // Built on first call, because registrations run during static initialization.
  static std::map<std::string, Body> all;
  return all;
}

bool registerBody(const char* name, Body body) {
  bodies()[name] = body;
  return true;
}

}  // namespace fuzz

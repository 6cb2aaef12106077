// The content server's configuration file, checked when the server starts
// and before every update-check answer: a text it passes on is a JSON
// object, and the verdict on a text never changes.
#include <string_view>

#include "config_text.h"
#include "fuzz_target.h"

PEBBLEWAY_FUZZ_TARGET(server_config) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string problem = pebbleway_server::configTextProblem(text);
  PEBBLEWAY_FUZZ_CHECK(problem == pebbleway_server::configTextProblem(text));
  if (!problem.empty()) return;
  PEBBLEWAY_FUZZ_CHECK(fuzz::firstJsonByte(std::string(text)) == '{');
}

#pragma once
// The commands of pebbleway-levels, callable from tests without a process.
#include <iosfwd>
#include <string>
#include <vector>

namespace levels {

// Runs one command line (without the program name); returns the exit code:
// 0 success, 1 the command found failures, 2 a usage error.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace levels

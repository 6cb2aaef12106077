#pragma once
// Opens web addresses with the desktop's URL opener. The program is started
// directly (no shell sees the address) and only http and https addresses are
// handed to it, so a link from the network can neither run commands nor open
// local files.
#include <string>

namespace host {

// "http://" or "https://" (any letter case) followed by at least one
// character, and no spaces or control characters anywhere.
bool isWebAddress(const std::string& url);

// Runs `program url` (program searched on PATH unless it holds a '/') and
// reaps it in the background. False, with a log line, when the address is
// refused or the program cannot be started.
bool openWebAddress(const std::string& url, const std::string& program = "xdg-open");

}  // namespace host

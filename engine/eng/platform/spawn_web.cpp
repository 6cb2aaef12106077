// A browser page starts no programs. The one program the game's host layer
// starts is the desktop's address opener, found on the search path, with an
// http or https address as its only argument; in the page that address opens
// in a new tab instead. Anything else fails as on a system without processes
// (ENOSYS). The C library's posix_spawn already fails that way.
#include <emscripten.h>
#include <spawn.h>

#include <cerrno>
#include <cstring>

namespace {

EM_JS(int, pebbleway_open_address, (const char* url), {
  try {
    var tab = window.open(UTF8ToString(url), '_blank', 'noopener');
    return 1;
  } catch (e) {
    return 0;
  }
});

bool isWebAddress(const char* s) {
  return s && (std::strncmp(s, "http://", 7) == 0 || std::strncmp(s, "https://", 8) == 0);
}

int openInstead(pid_t* pid, char* const argv[]) {
  if (!argv || !argv[0] || !isWebAddress(argv[1]) || argv[2]) return ENOSYS;
  if (!pebbleway_open_address(argv[1])) return EPERM;
  // No child to wait for: waitpid on this id answers ECHILD at once.
  if (pid) *pid = 0x7ffffff0;
  return 0;
}

}  // namespace

extern "C" {

int posix_spawnp(pid_t* pid, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                 char* const argv[], char* const[]) {
  return openInstead(pid, argv);
}

}  // extern "C"

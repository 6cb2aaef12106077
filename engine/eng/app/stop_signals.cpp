#include "eng/app/stop_signals.h"

#include <signal.h>
#include <unistd.h>

namespace eng {
namespace {

volatile sig_atomic_t gStopSignal = 0;
unsigned gGraceSeconds = 2;

void say(const char* text) {
  size_t n = 0;
  while (text[n]) ++n;
  ssize_t ignored = ::write(2, text, n);
  (void)ignored;
}

// Only async-signal-safe calls below: the main thread may be anywhere.
void onGraceOver(int) {
  say("stop signal: the run loop did not come round in time; ending now\n");
  // After SIGTERM, which is 15, the exit status is 143.
  _exit(128 + gStopSignal);
}

void onStop(int sig) {
  if (gStopSignal != 0) {
    say("stop signal: asked again; ending now\n");
    _exit(128 + sig);
  }
  gStopSignal = sig;
  ::alarm(gGraceSeconds);
}

}  // namespace

void installStopSignals(unsigned graceSeconds) {
  gGraceSeconds = graceSeconds > 0 ? graceSeconds : 1;
  struct sigaction stop {};
  stop.sa_handler = onStop;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGINT, &stop, nullptr);
  // A closed terminal or an ended session: the same orderly end.
  sigaction(SIGHUP, &stop, nullptr);
  struct sigaction grace {};
  grace.sa_handler = onGraceOver;
  sigemptyset(&grace.sa_mask);
  sigaction(SIGALRM, &grace, nullptr);
}

int stopSignal() { return gStopSignal; }

}  // namespace eng

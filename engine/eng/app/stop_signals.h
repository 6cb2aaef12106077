#pragma once
// Ending on SIGTERM, SIGINT or SIGHUP in every state. The signal only sets a flag
// the run loop reads each time round, so the game ends in order as usual; a
// loop that does not come round within a short grace (a frame stuck in a long
// loop or a blocking wait) is ended there, and so is the process at a second
// signal. The store stays intact either way: each set is its own committed
// transaction.
namespace eng {

void installStopSignals(unsigned graceSeconds = 2);
// The signal that asked the game to end; 0 while none has.
int stopSignal();

}  // namespace eng

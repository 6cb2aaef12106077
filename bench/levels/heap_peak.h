#pragma once
// The heap's high-water mark, for the memory figures of the solver benches:
// the program's global operator new and delete count every byte they hand
// out. Only the program that includes heap_peak.cpp counts.
#include <cstddef>

namespace bench_heap {

// Bytes live now.
size_t live();
// Starts a new high-water mark at what is live now.
void resetPeak();
// The most bytes live at once since resetPeak.
size_t peak();

}  // namespace bench_heap

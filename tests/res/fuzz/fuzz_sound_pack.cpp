// Fuzz target for the reader of the packed sound pack file.
#include "fuzz_bodies.h"
#include "fuzz_target.h"

PEBBLEWAY_FUZZ_TARGET(sound_pack) { fuzz::soundPack(data, size); }

// Fuzz target for the reader of the packed text pack file.
#include "fuzz_bodies.h"
#include "fuzz_target.h"

PEBBLEWAY_FUZZ_TARGET(text_pack) { fuzz::textPack(data, size); }

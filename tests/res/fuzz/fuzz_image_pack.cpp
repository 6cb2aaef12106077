// Fuzz target for the reader of the packed image pack file.
#include "fuzz_bodies.h"
#include "fuzz_target.h"

PEBBLEWAY_FUZZ_TARGET(image_pack) { fuzz::imagePack(data, size); }

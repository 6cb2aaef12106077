#pragma once
// Every open connection holds a file descriptor. Under the common soft
// limit of 1,024, a crowd of slow clients used them all: new connections
// then waited unaccepted behind the crowd, and opening a page failed as if
// it were missing. The server takes the hard limit at start and keeps the
// number of connections open at once below what is left of it.
#include <cstddef>

namespace pebbleway_server {

// Raises this process's soft open-file limit to its hard limit. Returns
// the limit in force afterwards (0: none).
size_t raiseOpenFileLimit();
// The soft open-file limit in force (0: none).
size_t openFileLimit();
// How many connections may be open at once under `limit` open files (0:
// no limit) with `workers` request workers: each worker may hold a file
// besides its connection, and a few descriptors are the process's own.
size_t connectionCap(size_t limit, size_t workers);

}  // namespace pebbleway_server

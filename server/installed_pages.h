#pragma once
// Where the server's pages are when --pages names none: the installed
// pages, found from the executable's own folder as the game finds its
// assets, so a package, a prefix install and a moved install all start
// without the option.
#include <string>

namespace pebbleway_server {

struct ServerOptions;

// The folder of the running executable ("." when it cannot be read).
std::string executableDir();

// Leaves a given pages directory as it is; else takes the installed pages
// beside `executableDir` (share/pebbleway/pages of the same prefix). False,
// with `error` naming the folder looked in, when there are none.
bool choosePagesDir(ServerOptions& options, const std::string& executableDir, std::string& error);

}  // namespace pebbleway_server

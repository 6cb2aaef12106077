#pragma once
// An older install kept everything in the data folder. On start the files
// that belong elsewhere move to the folders the desktop expects: the
// window's place (settings.json) to the state folder, the extracted sounds
// (sound/) to the cache folder. Nothing is lost: a file moves only when its
// new place holds none yet (else the old one stays where it was, and the
// log says so), and a move across file systems copies before it removes.
#include <string>

namespace host {

struct AppFolders {
  std::string data, state, cache;  // each with a trailing '/'
};

// Moves what the data folder still holds of the other kinds; does nothing
// when the three are one folder (a run given --writable) or nothing is left
// to move. Returns the number of entries moved.
int moveToOwnFolders(const AppFolders& folders);

}  // namespace host

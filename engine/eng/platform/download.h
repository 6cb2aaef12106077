#pragma once
// Handing a file the game made to the player. The browser build offers it
// as a download of the page (the browser's save dialog or downloads
// folder), since a file in the page's own storage cannot be reached from
// outside; the desktop leaves the player's copy in the writable directory,
// where the caller wrote it, and offers nothing more.
#include <string>
#include <string_view>

namespace eng {

// True when the browser was handed the file under fileName.
bool offerDownload(const std::string& fileName, std::string_view bytes);

}  // namespace eng

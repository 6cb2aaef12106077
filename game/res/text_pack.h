#pragma once
// The packed text file: 4 unread bytes, the key byte, then per text a
// 16-bit length and the shifted bytes, back to back to the end of the file.
#include <span>
#include <string>
#include <vector>

// The texts in file order. A file too short to hold its key gives none; a
// record that runs past the end ends the reading with a log line naming
// `file`, keeping the texts before it.
std::vector<std::string> parseTextPack(std::span<const unsigned char> bytes, const std::string& file);

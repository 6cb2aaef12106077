#pragma once
// Reads a table of texts of one language from its source file.
#include <string>
#include <vector>

#include "byte_writer.h"

namespace pack {

// Fills table (whose size is the number of texts expected) from a source.
// Two forms are understood:
//   - a JSON array of strings;
//   - plain lines, one text per line, where "\n" stands for a line break and
//     "\\" for a backslash; a trailing empty line is not a text.
// Returns false with a reason when the count differs or the file is broken.
bool readTextTable(const Bytes& source, std::vector<std::string>& table, std::string& error);

}  // namespace pack

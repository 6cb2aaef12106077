#pragma once
// The packer's file side: finding sources, writing the packed files and
// assembling the asset directory around them.
#include <set>
#include <string>
#include <vector>

#include "packer.h"

namespace pack {

// Looks a plan path up in each directory in turn.
SourceReader directoryReader(std::vector<std::string> dirs);

// Writes every output file under dir. A file whose bytes are unchanged is
// left alone (so its time stamp does not trigger rebuilds); a changed one is
// written to a temporary name and renamed into place.
bool writeOutputs(const PackOutput& out, const std::string& dir, std::string& error);

// Copies every file of the source directories into dir (the first directory
// holding a path wins, as in directoryReader), except the consumed ones,
// which are also removed from dir should an earlier run have left them.
bool stageCopies(const std::vector<std::string>& sources, const std::set<std::string>& consumed,
                 const std::string& dir, std::string& error);

}  // namespace pack

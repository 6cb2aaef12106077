#pragma once
// The sound pack index: how to rebuild every sound file from slices of
// packaged containers, and the extraction groups that follow from it.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "res/data_res_zip.h"
#include "res/group_res_zip4_sound.h"

struct SoundPack {
  std::vector<std::shared_ptr<DataResZip>> entries;        // one per record, file order
  std::vector<std::shared_ptr<GroupResZip4Sound>> groups;  // creation order
};

// Kind 1 records join the group of their container (made on first sight);
// every other record gets a standalone group of its own. A record that runs
// past the end of the file, or whose length field disagrees with its
// fields, ends the reading with a log line; the records before it are kept.
SoundPack parseSoundPack(std::span<const unsigned char> bytes, const std::string& file);

#pragma once
// Rebuilds the sound files of the sound pack in the writable directory.
// Runs on the sound worker thread; it touches files only through eng::Files.
#include <memory>
#include <string>
#include <vector>

#include "res/group_res_zip4_sound.h"

// writable + "/" + relative, without doubling a slash already there.
std::string joinWritable(const std::string& writable, const std::string& relative);

// Handles the groups in order. A sound is written again when its file is
// missing or not of the size the index declares (a directory in its place is
// removed when empty, else that sound is skipped with a log line). Every
// file is written under a temporary name and renamed when complete, so an
// interrupted run never leaves a truncated sound behind.
// A slice that lies outside its container, a missing container, or a name
// leading out of the writable directory skips that sound with a log line. Returns false, having logged "can not open
// file <name>", when a standalone sound cannot be written; the sounds after
// it are then not extracted.
bool extractSounds(const std::vector<std::shared_ptr<GroupResZip4Sound>>& groups, const std::string& writable);

// Writes bytes as writable/name unless a file of that name and length exists;
// a failed write is left for the next start.
void saveSoundFile(const std::string& writable, const std::string& name, const unsigned char* bytes,
                   std::size_t length);

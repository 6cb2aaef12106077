#include "res/sound_extractor.h"

#include "eng/base/log.h"
#include "eng/platform/files.h"

namespace {

// Names come from a packed file; one must not lead out of the writable
// directory.
bool insideWritable(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

// An extracted sound stays only as a file of exactly the size the index
// gives; one cut short, garbage of another length, a stray empty file or an
// empty directory in its place is made again. A directory with something in
// it is not ours to clear: that sound is left out (logged).
enum class Existing { Keep, Write, Blocked };
Existing checkExisting(const std::string& target, const std::string& name, long long declared) {
  auto& files = eng::Files::instance();
  if (!files.exists(target)) return Existing::Write;
  if (files.isDirectory(target)) {
    if (files.remove(target)) {
      eng::log("sound %s: an empty directory stood in its place; extracted again", name.c_str());
      return Existing::Write;
    }
    eng::log("sound %s: a directory stands in its place; the sound is left out", name.c_str());
    return Existing::Blocked;
  }
  const long long size = files.size(target);
  if (size == declared) return Existing::Keep;
  eng::log("sound %s: the extracted file has %lld bytes, the index gives %lld; extracted again", name.c_str(), size,
           declared);
  return Existing::Write;
}

// The container's bytes, or false (logged) when it is not packaged.
bool readContainer(const std::string& path, const std::string& forSound, std::vector<unsigned char>& bytes) {
  auto& files = eng::Files::instance();
  if (!files.exists(path)) {
    eng::log("sound %s: container %s is missing", forSound.c_str(), path.c_str());
    return false;
  }
  bytes = files.readBytes(path);
  return true;
}

// Returns false only when the target could not be written.
bool extractStandalone(const DataResZip& e, const std::string& writable) {
  auto& files = eng::Files::instance();
  if (!insideWritable(e.name)) {
    eng::log("sound %s: not a path inside the writable directory", e.name.c_str());
    return true;
  }
  std::string target = joinWritable(writable, e.name);
  if (checkExisting(target, e.name, e.size) != Existing::Write) return true;
  std::vector<unsigned char> data;
  for (std::size_t i = 0; i < e.parts.size() && i < e.offsets.size(); ++i) {
    std::vector<unsigned char> container;
    if (!readContainer(e.parts[i], e.name, container)) return true;
    std::int32_t offset = e.offsets[i];
    if (offset < 0 || std::size_t(offset) > container.size()) {
      eng::log("sound %s: slice %zu at offset %d lies outside %s (%zu bytes)", e.name.c_str(), i, offset,
               e.parts[i].c_str(), container.size());
      return true;
    }
    data.insert(data.end(), container.begin() + offset, container.end());
  }
  // Written all the same (the sound may still play), but it is made again on
  // every start until the pack agrees with itself.
  if (static_cast<long long>(data.size()) != e.size)
    eng::log("sound %s: its slices hold %zu bytes, the index gives %d", e.name.c_str(), data.size(), e.size);
  if (!files.writeBytes(target, data.data(), data.size())) {
    eng::log("can not open file %s", e.name.c_str());
    return false;
  }
  return true;
}

void extractShared(const GroupResZip4Sound& g, const std::string& writable) {
  std::vector<unsigned char> container;
  if (g.entries.empty() || !readContainer(g.container, g.entries.front()->name, container)) return;
  for (const auto& e : g.entries) {
    std::int32_t offset = e->offsets.empty() ? -1 : e->offsets[0];
    if (offset < 0 || e->size < 0 || std::size_t(offset) > container.size() ||
        std::size_t(e->size) > container.size() - std::size_t(offset)) {
      eng::log("sound %s: %d bytes at offset %d lie outside %s (%zu bytes)", e->name.c_str(), e->size, offset,
               g.container.c_str(), container.size());
      continue;
    }
    saveSoundFile(writable, e->name, container.data() + offset, std::size_t(e->size));
  }
}

}  // namespace

std::string joinWritable(const std::string& writable, const std::string& relative) {
  if (!writable.empty() && writable.back() == '/') return writable + relative;
  return writable + "/" + relative;
}

bool extractSounds(const std::vector<std::shared_ptr<GroupResZip4Sound>>& groups, const std::string& writable) {
  for (const auto& g : groups) {
    if (g->standalone) {
      if (!g->entries.empty() && !extractStandalone(*g->entries.front(), writable)) return false;
    } else {
      extractShared(*g, writable);
    }
  }
  return true;
}

void saveSoundFile(const std::string& writable, const std::string& name, const unsigned char* bytes,
                   std::size_t length) {
  auto& files = eng::Files::instance();
  if (!insideWritable(name)) {
    eng::log("sound %s: not a path inside the writable directory", name.c_str());
    return;
  }
  std::string target = joinWritable(writable, name);
  if (checkExisting(target, name, static_cast<long long>(length)) != Existing::Write) return;
  files.writeBytes(target, bytes, length);
}

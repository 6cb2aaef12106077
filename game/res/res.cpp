#include "res/res.h"

#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "res/image_pack.h"
#include "res/language_fonts.h"
#include "res/res_default.h"
#include "res/sound.h"
#include "res/sound_extractor.h"
#include "res/sound_pack.h"
#include "res/text_pack.h"

namespace {

const char* const kImagePack = "datar/dat1534689.dat";
const char* const kSoundPack = "datar/dat246s1.dat";

// A packaged file read whole; empty when it is not there.
std::vector<unsigned char> readPackaged(const char* path) {
  auto& files = eng::Files::instance();
  if (!files.exists(path)) {
    eng::log("%s is missing", path);
    return {};
  }
  return files.readBytes(path);
}

std::string tableEntry(const char* const* table, int count, int index, const char* what) {
  // A null table means initRes has not run yet; that lookup is logged and answered with an empty
  // string, like a bad index.
  if (!table || index < 0 || index >= count) {
    eng::log("no %s of index %d", what, index);
    return "";
  }
  return table[index];
}

// The words the game's code wrote itself before they moved into the text
// tables: a run whose text file is missing or damaged still shows them.
const char* builtInEnglish(int index) {
  static const char* const kTexts[] = {
      "Please play through level {level}",
      "Get data error! Please check your connection.",
      "Data is being updated, please wait for the system to update new data.",
      "Progress cannot be saved right now",
      "LEVEL {level}",
      "Please watch a short video to get more hint!",
      "OK",
      "POLICY",
      "ACCEPT",
      "GOOD",
      "GREAT!",
      "PERFECT!",
  };
  constexpr int kFirst = ResDefault::kStringCount - int(std::size(kTexts));
  return index >= kFirst ? kTexts[index - kFirst] : "";
}

}  // namespace

Res* Res::getInstance() {
  // Lives for the whole run: the worker may still be writing at exit.
  static Res* instance = new Res();
  return instance;
}

void Res::initRes(int language) {
  Res* r = getInstance();
  // A worker of an earlier call reads soundFolder; let it finish first.
  r->joinSoundThread();
  if (language < 0 || language >= lang::kCount) {
    eng::log("no language of number %d; showing English", language);
    language = lang::kEnglish;
  }
  r->language = language;
  language_fonts::apply(language);
  r->soundTable = ResDefault::R_Sound;
  r->imageTable = ResDefault::R_Img;
  r->stringTable = ResDefault::R_String[language];
  // Extracted sounds are made again from the pack whenever they are gone.
  r->soundFolder = eng::Files::instance().cachePath();
  r->loadZipString();
  r->loadZipFromBinary();
  // In the browser the sound packs come after the first frame and are
  // unpacked then (startLosdzSound again); their absence now is expected.
  if (soundsStillComing() && !eng::Files::instance().exists(kSoundPack)) return;
  r->startLosdzSound();
}

std::string Res::getSound(int index) {
  return tableEntry(getInstance()->soundTable, ResDefault::kSoundCount, index, "sound");
}

std::string Res::getImg(int index) {
  return tableEntry(getInstance()->imageTable, ResDefault::kImageCount, index, "image");
}

std::string Res::getString(int index) {
  Res* r = getInstance();
  if (!r->stringTable || index < 0 || index >= ResDefault::kStringCount) {
    eng::log("no text of index %d", index);
    return "";
  }
  // A text the shown language's table lacks (a short or missing file)
  // shows in English rather than as nothing.
  const std::string& shown = r->stringTable[index];
  if (!shown.empty()) return shown;
  const std::string& english = ResDefault::R_String[lang::kEnglish][index];
  return english.empty() ? builtInEnglish(index) : english;
}

const char* Res::languageTag() { return lang::kLanguages[getInstance()->language].tag; }

std::string Res::getFullPathSound(int index) {
  return joinWritable(getInstance()->soundFolder, getSound(index));
}

void Res::loadZipString() {
  // English stands in for any text the shown language's table lacks.
  loadTexts(lang::kEnglish);
  if (language != lang::kEnglish) loadTexts(language);
}

void Res::loadTexts(int number) {
  const char* file = lang::kLanguages[number].textFile;
  std::string* table = ResDefault::R_String[number];
  auto bytes = readPackaged(file);
  if (bytes.empty()) return;
  auto texts = parseTextPack(bytes, file);
  if (texts.size() > std::size_t(ResDefault::kStringCount))
    eng::log("%s: %zu texts, only the first %d are used", file, texts.size(), ResDefault::kStringCount);
  for (std::size_t i = 0; i < texts.size() && i < std::size_t(ResDefault::kStringCount); ++i)
    table[i] = std::move(texts[i]);
}

void Res::loadZipFromBinary() {
  imageEntries = parseImagePack(readPackaged(kImagePack), kImagePack);
  // Forgets the failures noted under the previous index, so those pictures are tried again; the
  // vector gets one flag per image index.
  failedImages.assign(ResDefault::kImageCount, false);
  ++imageIndexReads;
}

void Res::loadSound() {
  auto pack = parseSoundPack(readPackaged(kSoundPack), kSoundPack);
  soundEntries.insert(soundEntries.end(), pack.entries.begin(), pack.entries.end());
  eng::Files::instance().createDirectories(joinWritable(soundFolder, "sound/"));
  if (pack.groups.empty()) {
    soundReady = true;
    return;
  }
  if (extractSounds(pack.groups, soundFolder)) soundReady = true;
}

void Res::saveSound(int length, const unsigned char* bytes, std::string name) {
  if (length < 0 || (length > 0 && !bytes)) return;
  saveSoundFile(soundFolder, name, bytes, std::size_t(length));
}

void Res::startLosdzSound() {
  // A second worker must not overlap the first: both would write the same
  // files and soundEntries.
  joinSoundThread();
  // Both resets belong between the join and the new thread: earlier they would race with the old
  // worker, later they could wipe out results of the new one.
  soundReady = false;
  soundEntries.clear();
  soundThread = std::thread([this] { loadSound(); });
}

// Compares exactly, letter case included, and returns the lowest index if a path is listed twice.
int Res::findIdx(std::string path) {
  for (int i = 0; i < ResDefault::kImageCount; ++i)
    if (path == ResDefault::R_Img[i]) return i;
  return -1;
}

void Res::joinSoundThread() {
  // join on a thread that was never started or is already joined would throw, hence the test.
  if (soundThread.joinable()) soundThread.join();
}

#pragma once
// The resource tables of the game and the packed data files that complete
// them at start-up. Images, sounds and texts are addressed by index. The
// text and image tables are ready when initRes returns; the sound files are
// rebuilt in the writable directory by a worker thread meanwhile.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "res/asset_list.h"
#include "res/data_res_zip.h"

class Res {
 public:
  static Res* getInstance();

  // language: a number of lang::kLanguages (language_choice.h picks it);
  // one out of range shows English.
  static void initRes(int language);
  // The tag of the language shown ("en", "pt-BR"), sent with every request
  // that names one.
  static const char* languageTag();
  static std::string getSound(int index);
  static std::string getImg(int index);
  static std::string getString(int index);
  // The extracted sound file: writable directory, "/", the table entry.
  static std::string getFullPathSound(int index);
  static std::string getFullPathSound(Snd snd) { return getFullPathSound(assetIndex(snd)); }

  void loadZipString();
  // Reads the packed texts of one language into its table.
  void loadTexts(int number);
  void loadZipFromBinary();
  void loadZip() { loadZipFromBinary(); }
  // The worker body: parses the sound pack index and extracts the sounds.
  void loadSound();
  void saveSound(int length, const unsigned char* bytes, std::string name);
  // Starts a new extraction run (after the previous one has finished).
  void startLosdzSound();
  // Index of the image whose path equals path; -1 if none.
  int findIdx(std::string path);
  // Waits for the sound worker. The game never does; tests and an orderly
  // shutdown do.
  void joinSoundThread();

  const char* const* soundTable = nullptr;
  const char* const* imageTable = nullptr;
  std::string* stringTable = nullptr;
  // Set by the worker when extraction has finished; atomic because a test
  // may look at it while the worker runs.
  std::atomic<bool> soundReady{false};
  std::vector<std::shared_ptr<DataResZip>> imageEntries;
  // Pictures that could not be read or decoded since the image index was
  // last read, by image index: asked for again, they give nothing at once
  // instead of being read and logged on every lookup.
  std::vector<bool> failedImages;
  // How many times the image index has been read. A screen built before
  // one of its pictures' files arrived (the browser fetches some after the
  // first frame) looks again once this moves.
  int imageIndexReads = 0;
  // Written by the worker only while it runs.
  std::vector<std::shared_ptr<DataResZip>> soundEntries;
  int language = 0;
  std::thread soundThread;
  // The cache folder; the sounds are extracted into its sound/.
  std::string soundFolder;

 private:
  Res() = default;
};

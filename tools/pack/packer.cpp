#include "packer.h"

#include <random>
#include <stdexcept>

#include "pack_format.h"
#include "picture_header.h"
#include "lang/languages.h"
#include "text_source.h"

namespace pack {

namespace {

// Containers grow by appending; a sliced sound's piece must run to the end
// of its container, so those pieces are appended after everything else and
// each container takes at most one.
class Containers {
 public:
  // Returns where the blob starts: 10 bytes added to a container of 100 give offset 100 and a new
  // size of 110. The second check covers the end, so offset plus size also fits in an int32.
  std::int32_t append(const std::string& name, const Bytes& blob) {
    auto& c = data_[name];
    auto offset = checkedOffset(c.size(), name);
    c.insert(c.end(), blob.begin(), blob.end());
    checkedOffset(c.size(), name);
    return offset;
  }
  // Refuses a second tail but does not notice a plain append after one, so callers add tails last.
  std::int32_t appendTail(const std::string& name, const Bytes& blob) {
    if (!tails_.insert(name).second)
      throw std::invalid_argument("container " + name + " would end with two sliced pieces");
    return append(name, blob);
  }
  void moveInto(std::map<std::string, Bytes>& files) {
    for (auto& [name, bytes] : data_) {
      if (files.count(name)) throw std::invalid_argument("container " + name + " has the name of an index file");
      files[name] = std::move(bytes);
    }
  }

 private:
  static std::int32_t checkedOffset(std::size_t v, const std::string& name) {
    if (v > 0x7FFFFFFF) throw std::length_error("container " + name + " is larger than 2 GiB");
    return static_cast<std::int32_t>(v);
  }
  std::map<std::string, Bytes> data_;
  std::set<std::string> tails_;
};

// Keys 1..255: a zero key would store the strings in the clear.
std::uint8_t nextKey(std::mt19937& rng) { return static_cast<std::uint8_t>(rng() % 255 + 1); }

// The comparison is case-sensitive: a.jpg gives kTypeJpeg, a.JPG gives 0. For a packed image the
// type found in the bytes replaces this one.
std::uint8_t typeFromExtension(const std::string& path) {
  auto dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (ext == "jpg" || ext == "jpeg") return kTypeJpeg;
  if (ext == "png") return kTypePng;
  return 0;
}

struct Builder {
  const Plan& plan;
  const SourceReader& read;
  const PackSettings& settings;
  PackOutput& out;
  std::mt19937 rng;
  Containers containers;

  // Returns nothing only when allowMissing is set; otherwise a missing source throws, so callers
  // can take an empty result as leave to go on.
  std::optional<Bytes> source(const std::string& path, const std::string& what) {
    auto bytes = read(path);
    if (!bytes) {
      if (!settings.allowMissing) throw std::runtime_error(what + " " + path + " is missing");
      out.warnings.push_back(what + " " + path + " is missing");
    }
    return bytes;
  }

  // English and Vietnamese tables must be in the plan; another language
  // the plan leaves out gets no file, and the game shows English for it.
  void texts() {
    for (int language = 0; language < lang::kCount; ++language) {
      std::vector<std::string> table(kTextCount);
      const PlanText* item = nullptr;
      for (const auto& t : plan.texts)
        if (t.language == language) item = &t;
      const std::string label = lang::kLanguages[language].source;
      if (!item) {
        if (language > 1) continue;
        if (!settings.allowMissing) throw std::runtime_error("the plan has no " + label + " texts");
        out.warnings.push_back("no " + label + " texts: all empty");
      } else if (auto bytes = source(item->source, "text table")) {
        std::string error;
        if (!readTextTable(*bytes, table, error))
          throw std::runtime_error("text table " + item->source + ": " + error);
        out.consumed.insert(item->source);
      }
      // The later languages draw their keys apart, so adding one changes
      // no other file's bytes.
      std::mt19937 own(settings.seed + 7919u * unsigned(language));
      out.files[lang::kLanguages[language].textFile] = writeTextFile(table, nextKey(language > 1 ? own : rng));
    }
  }

  void images() {
    std::vector<ImageRecord> records;
    for (const auto& img : plan.images) {
      ImageRecord r;
      r.key = nextKey(rng);
      r.name = img.path;
      r.type = typeFromExtension(img.path);
      if (!img.container.empty()) {
        if (auto bytes = source(img.path, "image")) {
          Bytes picture = std::move(*bytes);
          r.type = pictureType(picture);
          if (r.type == kTypeJpeg) {
            std::string error;
            if (!normalizeJpeg(picture, error)) throw std::runtime_error("image " + img.path + ": " + error);
          } else if (r.type == 0) {
            out.warnings.push_back("image " + img.path + " is neither PNG nor JPEG: stored as it is");
          }
          // Size 0 marks a plain file in the index, so an empty picture cannot be packed.
          if (picture.empty()) throw std::runtime_error("image " + img.path + " is empty");
          maskHeader(picture, r.type, rng);
          r.container = img.container;
          r.offset = containers.append(img.container, picture);
          r.size = static_cast<std::int32_t>(picture.size());
          out.consumed.insert(img.path);
        }
      }
      // A missing image still gets its record, with no container and size 0, because the position
      // in the index is the image index.
      records.push_back(std::move(r));
    }
    out.files[kImageIndexFile] = writeImageIndex(records);
  }

  void sounds() {
    std::vector<SoundRecord> records;
    struct Pending {
      std::size_t record;
      Bytes bytes;
    };
    std::vector<Pending> sliced;
    for (const auto& s : plan.sounds) {
      SoundRecord r;
      r.key = nextKey(rng);
      r.name = s.path;
      if (s.kind == PlanSound::Kind::Empty) {
        r.kind = 0;
        if (auto bytes = read(s.path); bytes && !bytes->empty())
          out.warnings.push_back("sound " + s.path + " is packed as an empty file; its source is not used");
        out.consumed.insert(s.path);
        records.push_back(std::move(r));
        continue;
      }
      auto bytes = source(s.path, "sound");
      if (!bytes) continue;
      if (bytes->size() > 0x7FFFFFFF) throw std::length_error("sound " + s.path + " is larger than 2 GiB");
      r.size = static_cast<std::int32_t>(bytes->size());
      out.consumed.insert(s.path);
      if (s.kind == PlanSound::Kind::Shared) {
        r.kind = 1;
        r.slices.push_back({containers.append(s.containers[0], *bytes), s.containers[0]});
      } else {
        r.kind = static_cast<std::uint8_t>(s.containers.size());
        for (const auto& c : s.containers) r.slices.push_back({0, c});
        // records.size() is the index this record gets from the push below. An index stays valid
        // when the vector grows, a pointer might not.
        sliced.push_back({records.size(), std::move(*bytes)});
      }
      records.push_back(std::move(r));
    }
    // Shared pieces are all in place by now, so each tail ends its container.
    for (auto& p : sliced) {
      auto& r = records[p.record];
      std::size_t k = r.slices.size(), n = p.bytes.size();
      for (std::size_t i = 0; i < k; ++i) {
        // Multiplying before dividing spreads the remainder: 10 bytes in 3 slices are cut at 0, 3,
        // 6 and 10, giving pieces of 3, 3 and 4.
        auto from = p.bytes.begin() + static_cast<std::ptrdiff_t>(n * i / k);
        auto to = p.bytes.begin() + static_cast<std::ptrdiff_t>(n * (i + 1) / k);
        r.slices[i].offset = containers.appendTail(r.slices[i].container, Bytes(from, to));
      }
    }
    out.files[kSoundIndexFile] = writeSoundIndex(records);
  }
};

}  // namespace

bool buildPack(const Plan& plan, const SourceReader& read, const PackSettings& settings,
               PackOutput& out, std::string& error) {
  out = PackOutput{};
  Builder b{plan, read, settings, out, std::mt19937(settings.seed), {}};
  try {
    b.texts();
    b.images();
    b.sounds();
    b.containers.moveInto(out.files);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  for (const auto& [name, bytes] : out.files) {
    (void)bytes;
    // A consumed path is kept out of the staged directory, where an output has to appear. This
    // runs after moveInto so that container names are checked too.
    if (out.consumed.count(name)) {
      error = name + " is both a source and an output";
      return false;
    }
  }
  return true;
}

}  // namespace pack

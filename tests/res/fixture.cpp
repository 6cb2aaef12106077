#include "fixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "shared/temp_dir.h"

using test_scratch::TempDir;

namespace fixture {

namespace {

// The caller owns the returned surface and must free it.
SDL_Surface* gradient(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) throw std::runtime_error(SDL_GetError());
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are stepped by pitch, not w * 4, because SDL may pad them.
      Uint8* p = px + y * s->pitch + x * 4;
      p[0] = Uint8(x * 255 / w);
      p[1] = Uint8(y * 255 / h);
      p[2] = Uint8((x + y) * 7);
      p[3] = 255;
    }
  return s;
}

// The encoder writes to a file in a temporary directory, which is read back as bytes. The surface
// is freed before the result is checked, so a failed save does not leak it.
Bytes save(int w, int h, bool jpeg) {
  TempDir dir;
  std::string file = dir / (jpeg ? "p.jpg" : "p.png");
  SDL_Surface* s = gradient(w, h);
  int rc = jpeg ? IMG_SaveJPG(s, file.c_str(), 90) : IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) throw std::runtime_error(IMG_GetError());
  return readFile(file);
}

Set build() {
  Set set;
  set.sources["pics/a.png"] = makePng(8, 6);
  set.sources["pics/b.png"] = makePng(3, 17);
  set.sources["pics/c.jpg"] = makeJpeg(16, 16);
  set.sources["pics/d.png"] = makePng(5, 5);
  set.sources["pics/plain.png"] = makePng(4, 4);
  set.sources["sound/s1.mp3"] = makeSound(300, 1);
  set.sources["sound/s2.mp3"] = makeSound(1, 2);
  set.sources["sound/s3.wav"] = makeSound(777, 3);
  set.sources["sound/two.mp3"] = makeSound(501, 4);
  set.sources["sound/three.mp3"] = makeSound(1000, 5);
  for (int i = 0; i < int(pack::kTextCount); ++i) {
    // Text 11 holds a newline, a backslash and quotes, so it exercises the escaping below.
    set.textsDefault.push_back("Text " + std::to_string(i) + (i == 11 ? "\nsecond line, \\ and \"quotes\"" : ""));
    set.textsVn.push_back(i == 9 ? "" : "Văn bản số " + std::to_string(i) + " — tiếng Việt");
  }
  std::string json = "[";
  // Texts are joined without JSON escaping, so none of them may contain a quote, backslash or
  // control character.
  for (std::size_t i = 0; i < set.textsVn.size(); ++i) json += (i ? ",\"" : "\"") + set.textsVn[i] + "\"";
  json += "]";
  set.sources["text/vn.json"] = Bytes(json.begin(), json.end());
  std::string lines;
  for (const auto& t : set.textsDefault) {
    // A newline inside a text becomes the two characters \n, which keeps one text per line.
    for (char c : t) lines += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    lines += "\n";
  }
  set.sources["text/default.txt"] = Bytes(lines.begin(), lines.end());

  std::string plan = R"(# fixture
text default text/default.txt
text vn text/vn.json
image pics/a.png datar/img1.dat
image pics/plain.png plain
image pics/c.jpg datar/img1.dat
image pics/b.png datar/img1.dat
image pics/d.png datar/img2.dat
sound sound/s1.mp3 shared datar/snd1.dat
sound sound/three.mp3 sliced datar/snd1.dat datar/snd3.dat datar/snd4.dat
sound sound/s2.mp3 shared datar/snd1.dat
sound sound/empty.mp3 empty
sound sound/two.mp3 sliced datar/snd2.dat datar/snd3b.dat
sound sound/s3.wav shared datar/snd1.dat
)";
  std::string error;
  if (!pack::parsePlan(plan, set.plan, error)) throw std::runtime_error(error);
  // Looks sources up by plan path, so they must all be filled in before buildPack runs; an absent
  // path such as sound/empty.mp3 gives nullopt.
  auto reader = [&set](const std::string& p) -> std::optional<pack::Bytes> {
    auto it = set.sources.find(p);
    if (it == set.sources.end()) return std::nullopt;
    return it->second;
  };
  if (!pack::buildPack(set.plan, reader, {}, set.packed, error)) throw std::runtime_error(error);
  return set;
}

}  // namespace

Bytes makePng(int w, int h) { return save(w, h, false); }
Bytes makeJpeg(int w, int h) { return save(w, h, true); }

Bytes makeSound(std::size_t n, unsigned seed) {
  Bytes b(n);
  // A zero xorshift state would stay zero forever; the + 1 makes seed 0 start at 1.
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& c : b) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<unsigned char>(x);
  }
  return b;
}

const Set& standard() {
  static const Set set = build();
  return set;
}

void writeAssets(const Set& set, const std::string& dir) {
  for (const auto& [name, bytes] : set.packed.files) writeFile(dir + "/" + name, bytes);
  // Sources the packer consumed exist only inside the packed files, so just the others are written
  // plain.
  for (const auto& [name, bytes] : set.sources)
    if (!set.packed.consumed.count(name)) writeFile(dir + "/" + name, bytes);
}

// A file that cannot be opened gives the same empty result as an empty one.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fixture

#pragma once
// The languages the game speaks, in table order: the game's language number
// is the index here. Each has its text table packed into a file of its own;
// English and Vietnamese keep the names they always had, so older packages'
// files still read. The tag is what the game sends as `lang=` and what
// --language and the web page's ?lang= take.
#include <cstddef>
#include <iterator>
#include <string_view>

namespace lang {

struct Language {
  const char* tag;       // BCP 47: "en", "pt-BR", "zh-CN"
  const char* source;    // the plan's name of its table and its text file under assets/text/
  const char* textFile;  // the packed text file
};

inline constexpr Language kLanguages[] = {
    {"en", "default", "datar/dats126723.dat"},
    {"vi", "vn", "datar/datsvn126723.dat"},
    {"es", "es", "datar/dats126723es.dat"},
    {"pt-BR", "pt-BR", "datar/dats126723ptbr.dat"},
    {"fr", "fr", "datar/dats126723fr.dat"},
    {"de", "de", "datar/dats126723de.dat"},
    {"it", "it", "datar/dats126723it.dat"},
    {"ru", "ru", "datar/dats126723ru.dat"},
    {"tr", "tr", "datar/dats126723tr.dat"},
    {"id", "id", "datar/dats126723id.dat"},
    {"ja", "ja", "datar/dats126723ja.dat"},
    {"ko", "ko", "datar/dats126723ko.dat"},
    {"zh-CN", "zh-CN", "datar/dats126723zhcn.dat"},
};
inline constexpr int kCount = int(std::size(kLanguages));
inline constexpr int kEnglish = 0;

// The language whose plan name is `source`; -1 when none.
inline int bySource(std::string_view source) {
  for (int i = 0; i < kCount; ++i)
    if (source == kLanguages[i].source) return i;
  return -1;
}

}  // namespace lang

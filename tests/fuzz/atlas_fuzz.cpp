// Atlas text reader under libFuzzer: any input is refused cleanly or gives
// regions that lie on their page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "eng/anim/atlas.h"
#include "fuzz_target.h"

PEBBLEWAY_FUZZ_TARGET(atlas) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto atlas = eng::Atlas::parse(text, "fuzz.atlas", &error);
  if (!atlas) {
    if (error.empty()) std::abort();  // a refusal must say why
    return;
  }
  for (const eng::AtlasRegion& r : atlas->regions()) {
    const eng::AtlasPage& page = atlas->pages().at(static_cast<size_t>(r.page));
    if (r.u < 0 || r.v < 0 || r.u2 > 1 || r.v2 > 1 || page.width <= 0) std::abort();
    if (atlas->findRegion(r.name) == nullptr) std::abort();
  }
}

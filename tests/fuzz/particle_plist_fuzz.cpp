// Particle property-list reader under libFuzzer: any input is refused
// cleanly or gives settings the emitter can run with, and any embedded image
// decodes within its bounds or is refused.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "eng/particle/embedded_image.h"
#include "eng/particle/particle_config.h"
#include "eng/particle/particle_emitter.h"
#include "eng/particle/plist.h"
#include "fuzz_target.h"

PEBBLEWAY_FUZZ_TARGET(particle_plist) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  eng::Plist plist;
  if (!plist.parse(text, "fuzz.plist", &error)) return;
  eng::ParticleConfig config;
  if (!config.read(plist, "fuzz.plist", true, &error)) return;
  if (!config.textureImageData.empty()) {
    std::vector<unsigned char> png;
    if (eng::EmbeddedImage::decode(config.textureImageData, &png, &error) && png.size() > eng::EmbeddedImage::kMaxBytes)
      std::abort();
  }
  eng::ParticleEmitter emitter(config, 1);
  for (int i = 0; i < 20; ++i) {
    emitter.update(0.05f, {10, 20});
    if (emitter.count() > static_cast<size_t>(config.maxParticles)) std::abort();
  }
  for (const eng::Particle& p : emitter.particles()) {
    if (std::isnan(p.size) || p.size < 0) std::abort();
  }
}

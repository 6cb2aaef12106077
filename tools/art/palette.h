#pragma once
// The one palette of the game's pictures: warm sandstone, granite, oiled wood,
// iron, moss and gold. Every painter takes its colours from here.
#include <cstdint>

namespace art {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

constexpr Rgb hex(uint32_t v) {
  return Rgb{((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

constexpr Rgb mix(Rgb a, Rgb b, double t) {
  return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

namespace pal {
constexpr Rgb ink = hex(0x2a1a10);  // outlines and deepest shadow
constexpr Rgb woodDeep = hex(0x3f2514);
constexpr Rgb woodDark = hex(0x63391f);
constexpr Rgb wood = hex(0x8c5a31);
constexpr Rgb woodLight = hex(0xb7804c);
constexpr Rgb woodGlow = hex(0xdcab6c);
constexpr Rgb sandDark = hex(0xa0805a);  // movable tiles
constexpr Rgb sand = hex(0xd3b58a);
constexpr Rgb sandLight = hex(0xecd8b2);
constexpr Rgb graniteDark = hex(0x4e453e);  // fixed tiles
constexpr Rgb granite = hex(0x7a6e63);
constexpr Rgb graniteLight = hex(0xa1958a);
constexpr Rgb stoneDeep = hex(0x3a2f28);  // walls and board floor
constexpr Rgb stone = hex(0x6d5f52);
constexpr Rgb stoneLight = hex(0x9d8d7b);
constexpr Rgb groove = hex(0x35251a);
constexpr Rgb grooveFloor = hex(0x4e3828);
constexpr Rgb grooveLip = hex(0x7c5d41);
constexpr Rgb iron = hex(0x47423f);
constexpr Rgb ironLight = hex(0x9a938b);
constexpr Rgb rubber = hex(0x2f2a28);
constexpr Rgb moss = hex(0x6f9236);
constexpr Rgb mossLight = hex(0xa8c65a);
constexpr Rgb mossDark = hex(0x3f5a1f);
constexpr Rgb brick = hex(0xa3442b);
constexpr Rgb brickLight = hex(0xd06a45);
constexpr Rgb brickDark = hex(0x652515);
constexpr Rgb gold = hex(0xf2bf45);
constexpr Rgb goldLight = hex(0xffe79c);
constexpr Rgb goldDark = hex(0xa86a12);
constexpr Rgb ember = hex(0xe0722a);
constexpr Rgb flame = hex(0xffc54e);
constexpr Rgb cream = hex(0xf5e1af);  // the dialog text colour, (245, 225, 175)
constexpr Rgb parchment = hex(0xe9d6ac);
constexpr Rgb night = hex(0x2d2043);  // the splash screen behind the logo
constexpr Rgb skin = hex(0xe8b48a);
constexpr Rgb skinDark = hex(0xc08462);
}  // namespace pal

}  // namespace art

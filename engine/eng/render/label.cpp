/*
 * Turns a string into coloured, aligned lines of text in three stages. decode() splits the UTF-8
 * text into code points and byte offsets, layout() cuts those into lines and sets the content
 * size, and draw() has rasterise() build the texture if the layout has changed since. Each stage
 * reads what the one before left behind, so new text needs decode() before layout(), while a new
 * font, width or alignment needs layout() alone. Colours are looked up at draw time and touch none
 * of this.
 */
#include "eng/render/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "eng/base/log.h"
#include "eng/render/font_library.h"
#include "eng/render/font_cache.h"
#include "eng/render/renderer.h"
#include "eng/render/sprite.h"

namespace eng {
namespace {

// Line breaks are not listed because layout() cuts the text at them before any wrapping.
bool isSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

// Chinese and Japanese write no spaces between words: a line may break
// before any of their characters (Korean spaces its words and wraps at them).
bool breaksAnywhere(uint32_t c) {
  return (c >= 0x3001 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF60);
}

// Stops and closing brackets stay at the end of the line before them.
bool closesLine(uint32_t c) {
  switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF01: case 0xFF1F: case 0xFF09: case 0x300D: case 0x300F:
    case 0xFF1A: case 0x30FC: case '!': case '?': case '.': case ',': case ')':
      return true;
    default:
      return false;
  }
}

// One code point from `s` at `i`; malformed bytes count as one replacement
// character each so that indices keep moving forwards.
uint32_t nextCodepoint(const std::string& s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = 0;
  uint32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // The text ends inside this sequence. Only the lead byte is used up, and the bytes after it are
  // then read on their own.
  if (i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((d & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    // Each following byte adds its low six bits: for C3 A9 the lead byte leaves 3, and 3 * 64 + 41
    // gives 233, the code point of é.
    cp = (cp << 6) | (d & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                            TextHAlignment h, TextVAlignment v) {
  auto* l = new Label();
  if (!l->initWithTTF(text, fontFile, fontSize, dimensions, h, v)) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                        TextHAlignment h, TextVAlignment v) {
  setAnchorPoint({0.5f, 0.5f});
  // Children of a label (marks, icons) fade and tint with it.
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  // The font is opened at a whole pixel size, so 23.5 opens at 24, while getFontSize() still
  // returns 23.5. A size that rounds to 0 is raised to 1 by the font cache.
  int px = static_cast<int>(std::lround(fontSize));
  font_ = FontCache::instance().font(fontFile, px);
  if (!font_) {
    log("label \"%s\": no font %s", text.c_str(), fontFile.c_str());
    return false;
  }
  fontFile_ = fontFile;
  fontSize_ = fontSize;
  dimensions_ = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
  hAlign_ = h;
  vAlign_ = v;
  text_ = text;
  decode();
  layout();
  return true;
}

void Label::setString(const std::string& text) {
  // The same text again keeps the present layout and texture. With new text the colour ranges
  // stay, and apply to whatever characters now have those indices.
  if (text == text_) return;
  text_ = text;
  decode();
  layout();
}

bool Label::setTTF(const std::string& fontFile, float fontSize) {
  // The new font goes into a local first, so that a failure leaves the label's font, layout and
  // texture as they were. The text is unchanged, so no decode() is needed.
  TTF_Font* f = FontCache::instance().font(fontFile, static_cast<int>(std::lround(fontSize)));
  if (!f) {
    log("label \"%s\": no font %s; keeping %s", text_.c_str(), fontFile.c_str(), fontFile_.c_str());
    return false;
  }
  font_ = f;
  fontFile_ = fontFile;
  fontSize_ = fontSize;
  layout();
  return true;
}

void Label::setTextColor(Color4B c) { textColor_ = c; }

void Label::setCharacterColor(size_t first, size_t count, Color4B color) {
  if (count == 0) return;
  ranges_.push_back({first, count, color});
}

void Label::clearCharacterColors() { ranges_.clear(); }

Color4B Label::getCharacterColor(size_t index) const {
  for (auto it = ranges_.rbegin(); it != ranges_.rend(); ++it) {
    // Subtracting first, instead of adding count to it, avoids overflow when a caller passes a
    // huge count to mean "to the end".
    if (index >= it->first && index - it->first < it->count) return it->color;
  }
  return textColor_;
}

void Label::setMaxLineWidth(float width) {
  lineWidth_ = std::max(0.0f, width);
  layout();
}

void Label::setDimensions(float width, float height) {
  dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
  layout();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
  hAlign_ = h;
  layout();
}

void Label::setVerticalAlignment(TextVAlignment v) {
  vAlign_ = v;
  layout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  hAlign_ = h;
  vAlign_ = v;
  layout();
}

// byteOffsets_ ends up one longer than codepoints_, so an end index equal to the length is valid
// too. For "aé" the offsets are 0, 1 and 3.
void Label::decode() {
  codepoints_.clear();
  byteOffsets_.clear();
  size_t i = 0;
  while (i < text_.size()) {
    byteOffsets_.push_back(i);
    codepoints_.push_back(nextCodepoint(text_, i));
  }
  byteOffsets_.push_back(text_.size());
}

float Label::measure(size_t firstChar, size_t endChar) const {
  if (!font_ || endChar <= firstChar) return 0;
  size_t b0 = byteOffsets_[firstChar], b1 = byteOffsets_[endChar];
  // The run is measured as one string, not as a sum of characters, so that kerning between them
  // counts.
  std::string part = text_.substr(b0, b1 - b0);
  int w = 0, h = 0;
  if (ttf::SizeUTF8(font_, part.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

// Fills lines greedily with the code points [a, b), which hold no line break. A fixed box width
// takes precedence over the maximum line width.
void Label::wrapParagraph(size_t a, size_t b) {
  const float limit = dimensions_.width > 0 ? dimensions_.width : lineWidth_;
  auto push = [&](size_t s, size_t e) {
    Line l;
    l.firstChar = s;
    l.endChar = e;
    l.firstByte = byteOffsets_[s];
    l.endByte = byteOffsets_[e];
    lines_.push_back(l);
  };
  // An empty paragraph still gets a line, which gives a blank line in the text its height.
  if (limit <= 0 || a == b) {
    push(a, b);
    return;
  }
  size_t s = a;
  while (s < b) {
    size_t e = s, i = s;
    while (i < b) {
      // The next piece is any spaces plus one word, or plus one break-anywhere character with the
      // closing marks after it. "ab cd" gives "ab" and " cd".
      size_t j = i;
      while (j < b && isSpace(codepoints_[j])) ++j;
      if (j < b && breaksAnywhere(codepoints_[j])) {
        ++j;
        while (j < b && closesLine(codepoints_[j])) ++j;
      } else {
        while (j < b && !isSpace(codepoints_[j]) && !breaksAnywhere(codepoints_[j])) ++j;
      }
      // The whole line is measured again with the new piece added. The small slack keeps a line
      // that fits exactly from breaking on float error.
      if (measure(s, j) > limit + 0.01f) break;
      e = i = j;
    }
    if (e == s) {
      // The first word alone is too wide: break it between characters,
      // keeping at least one so the text always moves on.
      size_t j = s + 1;
      while (j < b && measure(s, j + 1) <= limit + 0.01f) ++j;
      e = j;
    }
    // Spaces can end a line here when they end the paragraph. Trimming them keeps them out of the
    // width used for alignment.
    size_t te = e;
    while (te > s && isSpace(codepoints_[te - 1])) --te;
    push(s, te);
    // The spaces where a line breaks are not drawn on either line.
    s = e;
    while (s < b && isSpace(codepoints_[s])) ++s;
  }
}

void Label::layout() {
  lines_.clear();
  textureDirty_ = true;
  if (!font_) {
    setContentSize(dimensions_);
    return;
  }
  lineHeight_ = static_cast<float>(ttf::FontLineSkip(font_));
  size_t start = 0;
  // The loop runs one step past the last character so that the end of the text closes the final
  // paragraph as a line break would. In "a\r\nb" the lines are [0, 1) and [3, 4), with both break
  // characters left out.
  for (size_t k = 0; k <= codepoints_.size(); ++k) {
    if (k == codepoints_.size() || codepoints_[k] == '\n') {
      size_t end = k;
      if (end > start && codepoints_[end - 1] == '\r') --end;
      wrapParagraph(start, end);
      start = k + 1;
    }
  }
  // The loop above makes one empty line even for an empty text; dropping it gives such a label no
  // text height.
  if (text_.empty()) lines_.clear();

  float widest = 0;
  for (Line& l : lines_) {
    l.width = measure(l.firstChar, l.endChar);
    widest = std::max(widest, l.width);
  }
  blockWidth_ = dimensions_.width > 0 ? dimensions_.width : std::ceil(widest);
  for (Line& l : lines_) {
    float x = 0;
    if (hAlign_ == TextHAlignment::Center) x = (blockWidth_ - l.width) / 2;
    if (hAlign_ == TextHAlignment::Right) x = blockWidth_ - l.width;
    // Whole pixels keep the position the same in the texture and in the colour strips: a line of
    // 37 centred in 100 starts at 32, not 31.5.
    l.x = std::round(x);
  }
  float textH = lineHeight_ * static_cast<float>(lines_.size());
  setContentSize(Size(blockWidth_, dimensions_.height > 0 ? dimensions_.height : textH));
}

// Height of the text block's top edge above the node's bottom, with y pointing up. Text 40 high
// centred in a box of 100 gives 70, so it spans 30 to 70.
float Label::textTop() const {
  float textH = lineHeight_ * static_cast<float>(lines_.size());
  float h = size_.height;
  switch (vAlign_) {
    case TextVAlignment::Top:
      return h;
    case TextVAlignment::Center:
      return std::round((h + textH) / 2);
    case TextVAlignment::Bottom:
      return textH;
  }
  return h;
}

Rect Label::getCharacterRect(size_t index) const {
  float top = textTop();
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (index < l.firstChar || index >= l.endChar) continue;
    float x = l.x + measure(l.firstChar, index);
    // The width is the difference between two prefixes. If the text before the character measures
    // 30 and the text including it 42, the character is 12 wide.
    float w = measure(l.firstChar, index + 1) - (x - l.x);
    return Rect(x, top - lineHeight_ * static_cast<float>(i + 1), w, lineHeight_);
  }
  // Line breaks, spaces trimmed by wrapping and indices past the end belong to no line and get an
  // empty rectangle.
  return Rect();
}

void Label::rasterise() {
  // Cleared before the work starts, so a failure is logged once and not repeated every frame; the
  // next layout() allows another try.
  textureDirty_ = false;
  texture_.reset();
  if (!font_ || lines_.empty()) return;
  int w = std::max(1, static_cast<int>(std::ceil(blockWidth_)));
  int h = std::max(1, static_cast<int>(std::ceil(lineHeight_ * static_cast<float>(lines_.size()))));
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!block) {
    log("label \"%s\": cannot make a %dx%d surface: %s", text_.c_str(), w, h, SDL_GetError());
    return;
  }
  // Transparent white rather than transparent black, so that filtering at glyph edges does not mix
  // in a dark fringe.
  SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (l.endByte <= l.firstByte) continue;
    std::string part = text_.substr(l.firstByte, l.endByte - l.firstByte);
    SDL_Surface* glyphs = ttf::RenderUTF8_Blended(font_, part.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) {
      log("label \"%s\": cannot draw a line: %s", text_.c_str(), TTF_GetError());
      continue;
    }
    // Copies the glyph pixels with their alpha as it is, instead of blending them into the block.
    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
    SDL_Rect at{static_cast<int>(l.x), static_cast<int>(std::lround(lineHeight_ * static_cast<float>(i))), glyphs->w,
                glyphs->h};
    SDL_BlitSurface(glyphs, nullptr, block, &at);
    SDL_FreeSurface(glyphs);
  }
  texture_ = Texture::createFromSurface(block, "label");
}

// Several changes before a draw cost one rasterisation. The label owns the texture and replaces it
// after a later layout, so callers should not hold on to the pointer.
Texture* Label::getTexture() {
  if (textureDirty_) rasterise();
  return texture_.get();
}

void Label::draw(Renderer* renderer, const Affine& world) {
  if (!renderer || lines_.empty()) return;
  Texture* tex = getTexture();
  if (!tex) return;
  const float tw = static_cast<float>(tex->getPixelsWide()), th = static_cast<float>(tex->getPixelsHigh());
  const float top = textTop();
  const Color3B tint = displayedColor_;
  const unsigned alpha = displayedOpacity_;
  auto shade = [&](Color4B c) {
    return Color4B{static_cast<uint8_t>(c.r * tint.r / 255), static_cast<uint8_t>(c.g * tint.g / 255),
                   static_cast<uint8_t>(c.b * tint.b / 255), static_cast<uint8_t>(c.a * alpha / 255)};
  };
  Vertex q[4];
  // With no colour ranges the whole block goes out as a single quad.
  if (ranges_.empty()) {
    makeQuad(q, world, 0, top - th, tw, top, 0, 0, 1, 1, shade(textColor_));
    renderer->drawQuad(tex, q);
    return;
  }
  // One strip per run of equally coloured characters. The first run of a
  // line reaches the block's left edge and the last its right edge, so glyph
  // parts that hang over the advance width are not cut off.
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (l.endChar <= l.firstChar) continue;
    float rowTop = static_cast<float>(i) * lineHeight_;
    float rowBottom = std::min(th, rowTop + lineHeight_);
    size_t runStart = l.firstChar;
    float x0 = 0;
    while (runStart < l.endChar) {
      Color4B c = getCharacterColor(runStart);
      size_t runEnd = runStart + 1;
      while (runEnd < l.endChar && getCharacterColor(runEnd) == c) ++runEnd;
      // Inner edges follow the measured text. With a texture 100 wide, a line starting at 10 and a
      // first run measuring 24, the strips are 0 to 34 and 34 to 100.
      float x1 = runEnd == l.endChar ? tw : l.x + measure(l.firstChar, runEnd);
      if (x1 > x0) {
        makeQuad(q, world, x0, top - rowBottom, x1, top - rowTop, x0 / tw, rowTop / th, x1 / tw, rowBottom / th,
                 shade(c));
        renderer->drawQuad(tex, q);
      }
      // The next strip starts exactly where this one ended, so no column of the texture is skipped
      // or drawn twice.
      x0 = x1;
      runStart = runEnd;
    }
  }
}

}  // namespace eng

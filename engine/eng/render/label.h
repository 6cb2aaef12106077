#pragma once
// Text in a TTF font. The label lays its text out at once (so its content
// size is right as soon as the text is set) and draws it lazily: the lines
// are rasterised in white into one texture, and each run of characters is
// drawn as a strip of that texture tinted with its colour, so colouring a
// range of characters costs no new rasterisation.
//
// Sizes are in design units; the font size is the pixel size of the font at
// scale 1. Character indices count Unicode code points of the text,
// spaces and line breaks included.
#include <string>
#include <vector>

#include "eng/base/ref_ptr.h"
#include "eng/render/texture.h"
#include "eng/scene/node.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
 public:
  // Null (logged) when the font cannot be opened. A zero dimension means
  // "as large as the text": with a width the lines wrap at it and are aligned
  // inside it; with a height the block is aligned inside it vertically.
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              Size dimensions = Size(), TextHAlignment h = TextHAlignment::Left,
                              TextVAlignment v = TextVAlignment::Top);

  bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                   TextHAlignment h, TextVAlignment v);
  const char* kind() const override { return "Label"; }
  const std::string* dumpText() const override { return &text_; }

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  // Keeps the old font when the new one cannot be opened; returns whether it could.
  bool setTTF(const std::string& fontFile, float fontSize);
  bool setFontSize(float fontSize) { return setTTF(fontFile_, fontSize); }
  const std::string& getFontFile() const { return fontFile_; }
  float getFontSize() const { return fontSize_; }

  // The text's own colour (default white); the node colour and opacity
  // multiply it.
  void setTextColor(Color4B c);
  Color4B getTextColor() const { return textColor_; }
  // Characters [first, first + count) take `color` instead of the text
  // colour; later ranges win where they overlap. Out-of-range parts are
  // ignored.
  void setCharacterColor(size_t first, size_t count, Color4B color);
  void clearCharacterColors();
  // The colour character `index` is drawn with (before node tinting).
  Color4B getCharacterColor(size_t index) const;

  // Wrap width: lines break at spaces (inside a word when it is longer)
  // so that none is wider; the content width is then the widest line.
  // Zero turns wrapping off.
  void setMaxLineWidth(float width);
  float getMaxLineWidth() const { return lineWidth_; }
  // A fixed box (see createWithTTF); wraps at a non-zero width.
  void setDimensions(float width, float height);
  Size getDimensions() const { return dimensions_; }
  void setHorizontalAlignment(TextHAlignment h);
  void setVerticalAlignment(TextVAlignment v);
  void setAlignment(TextHAlignment h, TextVAlignment v);
  TextHAlignment getHorizontalAlignment() const { return hAlign_; }
  TextVAlignment getVerticalAlignment() const { return vAlign_; }

  size_t getStringLength() const { return codepoints_.size(); }
  int getStringNumLines() const { return static_cast<int>(lines_.size()); }
  float getLineHeight() const { return lineHeight_; }
  // Where character `index` sits in the node (its left edge on the
  // baseline's line box), for tests and for placing marks by text.
  Rect getCharacterRect(size_t index) const;
  // The white text texture (rasterised when needed); null for an empty text.
  Texture* getTexture();

  void draw(Renderer* renderer, const Affine& world) override;

 public:
  Label() = default;

 private:
  struct Line {
    size_t firstChar = 0, endChar = 0;  // code point range
    size_t firstByte = 0, endByte = 0;  // the same in bytes of text_
    float width = 0;
    float x = 0;  // left edge inside the content box
  };
  void decode();
  void layout();
  void wrapParagraph(size_t firstChar, size_t endChar);
  float measure(size_t firstChar, size_t endChar) const;
  float textTop() const;
  void rasterise();

  std::string text_;
  std::string fontFile_;
  float fontSize_ = 0;
  TTF_Font* font_ = nullptr;
  Color4B textColor_;
  struct Range {
    size_t first, count;
    Color4B color;
  };
  std::vector<Range> ranges_;
  float lineWidth_ = 0;
  Size dimensions_;
  TextHAlignment hAlign_ = TextHAlignment::Left;
  TextVAlignment vAlign_ = TextVAlignment::Top;

  std::vector<uint32_t> codepoints_;
  std::vector<size_t> byteOffsets_;  // of every code point, plus the end
  std::vector<Line> lines_;
  float lineHeight_ = 0;
  float blockWidth_ = 0;  // width of the rasterised block (the content width)
  RefPtr<Texture> texture_;
  bool textureDirty_ = true;
};

}  // namespace eng

#pragma once
// The faces each language is drawn with. The game's three faces cover the
// Latin letters of every Latin-script language it speaks, Vietnamese
// included; Russian draws its display text in the bold sans face, which
// has Cyrillic, and Chinese, Japanese and Korean draw everything in a face
// of their own, cut at build time to the characters their texts use.
namespace language_fonts {

// Points the font cache's faces at the ones `language` needs (and back to
// the game's own for a language that needs none).
void apply(int language);

}  // namespace language_fonts

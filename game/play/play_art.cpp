#include "play/play_art.h"

#include "res/my_sprite.h"
#include "res/res.h"
#include "res/sound.h"

namespace play_art {

eng::Sprite* blankSprite() {
  eng::Sprite* s = eng::Sprite::create();
  if (eng::Texture* t = MySprite::getTexttureCacle(Img::Transparent)) s->setContentSize(t->getContentSize());
  return s;
}

unsigned playEffect(Snd sound, bool loop) { return playSoundEffect(Res::getFullPathSound(sound).c_str(), loop); }

}  // namespace play_art

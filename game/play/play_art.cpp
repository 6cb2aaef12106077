#include "play/play_art.h"

#include "res/my_sprite.h"
#include "res/res.h"
#include "res/sound.h"

namespace play_art {

eng::Sprite* blankSprite() {
  eng::Sprite* s = eng::Sprite::create();
  if (eng::Texture* t = MySprite::getTexttureCacle(kImgTransparent)) s->setContentSize(t->getContentSize());
  return s;
}

unsigned playEffect(int index, bool loop) { return playSoundEffect(Res::getFullPathSound(index).c_str(), loop); }

}  // namespace play_art

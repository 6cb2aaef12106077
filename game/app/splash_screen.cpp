#include "app/splash_screen.h"

#include "app/my_app.h"
#include "eng/render/layer_color.h"
#include "res/my_sprite.h"

namespace {
}

SplashScreen* SplashScreen::create() {
  auto* s = new SplashScreen();
  s->autorelease();
  return s;
}

BaseLayer* SplashScreen::onCreateLayer() {
  BaseLayer* layer = BaseScreen::onCreateLayer();
  auto* background = eng::LayerColor::create(eng::Color4B{45, 32, 67, 255}, 1080, 1920);
  background->setPosition(0, 0);
  layer->addChild(background);
  eng::Sprite* logo = MySprite::create(Img::Logo);
  logo->setPosition(540, 960);
  layer->addChild(logo);
  layer->runAction(eng::Sequence::create(eng::DelayTime::create(1.5f), eng::CallFunc::create([this] { finisSplash(); })));
  return layer;
}

void SplashScreen::finisSplash() { MyApp::getInstance()->finishSplash(); }

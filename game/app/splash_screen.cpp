/*
 * Builds the splash from its layout table and, 1.5 s later, has MyApp move on to the first screen.
 * The delay runs as an action on the layer, so it depends on that layer staying in the running
 * scene.
 */
#include "app/splash_screen.h"

#include "app/layout_build.h"
#include "app/my_app.h"
#include "eng/render/layer_color.h"
#include "res/layouts.h"

SplashScreen* SplashScreen::create() {
  auto* s = new SplashScreen();
  s->autorelease();
  return s;
}

BaseLayer* SplashScreen::onCreateLayer() {
  BaseLayer* layer = BaseScreen::onCreateLayer();
  const layout::Table& table = layouts::kSplash;
  auto* backdrop = eng::LayerColor::create(eng::Color4B{45, 32, 67, 255}, table.frame.width, table.frame.height);
  // The table decides where the backdrop goes, through its given part of this id.
  layout::build(table, layer, layout::currentScreen(), {{"backdrop", backdrop}});
  layer->runAction(eng::Sequence::create(eng::DelayTime::create(1.5f), eng::CallFunc::create([this] { finisSplash(); })));
  return layer;
}

void SplashScreen::finisSplash() { MyApp::getInstance()->finishSplash(); }

#pragma once
// The first screen: the logo on the brand colour for 1.5 s.
#include "app/base_screen.h"

class SplashScreen : public BaseScreen {
 public:
  static SplashScreen* create();
  BaseLayer* onCreateLayer() override;
  void finisSplash();
};

#include "app/first_screen.h"

#include "app/base_screen.h"

namespace {
// Stands in for the play screen until it exists: an empty screen.
class EmptyScreen : public BaseScreen {};
}  // namespace

BaseScreen* createFirstScreen() {
  auto* s = new EmptyScreen();
  s->autorelease();
  return s;
}

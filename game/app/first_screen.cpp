#include "app/first_screen.h"

#include "play/play_screen.h"

// There is no menu: the splash hands over to the game itself.
BaseScreen* createFirstScreen() { return PlayScreen::create(1); }

#pragma once
// The screen the splash hands over to.
class BaseScreen;

BaseScreen* createFirstScreen();

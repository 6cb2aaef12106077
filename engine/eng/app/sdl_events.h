#pragma once
// What both run loops, the desktop's and the browser's, do alike with an SDL
// event: its input goes to the director's queue (through SdlInput), quitting
// or closing the window ends the run, and a new window size goes to the
// view. Going to and coming back from the background differ (a minimised
// window on the desktop, a hidden tab in the browser), so each loop handles
// the window events left over itself.
#include <SDL.h>

namespace eng {

class SdlInput;

// The window event left to the caller; SDL_WINDOWEVENT_NONE when the event
// was handled here or is no window event.
SDL_WindowEventID dispatchSdlEvent(const SDL_Event& e, SdlInput& input);

}  // namespace eng

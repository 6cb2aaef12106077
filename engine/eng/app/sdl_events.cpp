/*
 * Sorts one SDL event by trying input translation first, then quitting, then window changes.
 * Whatever input the translator accepts is only queued here and reaches the scene in the
 * director's next frame.
 */
#include "eng/app/sdl_events.h"

#include <optional>

#include "eng/app/director.h"
#include "eng/app/sdl_input.h"
#include "eng/base/view.h"

namespace eng {

SDL_WindowEventID dispatchSdlEvent(const SDL_Event& e, SdlInput& input) {
  Director& d = Director::instance();
  View& v = View::instance();
  if (std::optional<InputEvent> in = input.translate(e, v)) {
    d.queueInput(*in);
    return SDL_WINDOWEVENT_NONE;
  }
  if (e.type == SDL_QUIT) {
    d.end();
    return SDL_WINDOWEVENT_NONE;
  }
  if (e.type != SDL_WINDOWEVENT) return SDL_WINDOWEVENT_NONE;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      d.end();
      return SDL_WINDOWEVENT_NONE;
    // SDL can send both for one resize; the second then just sets the same size again.
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      v.setFrameSize(Size(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)));
      return SDL_WINDOWEVENT_NONE;
    default:
      return static_cast<SDL_WindowEventID>(e.window.event);
  }
}

}  // namespace eng

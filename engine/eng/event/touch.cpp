/*
 * Creates touches whose current, previous and start locations are all equal.
 */
#include "eng/event/touch.h"

namespace eng {

Touch* Touch::create(int id, Vec2 location) {
  auto* t = new Touch();
  t->id_ = id;
  t->location_ = t->previous_ = t->start_ = location;
  t->autorelease();
  return t;
}

}  // namespace eng

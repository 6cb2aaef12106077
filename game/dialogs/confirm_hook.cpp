/*
 * Holds one replaceable callback that showConfirmDialog calls with presses; until one is set, the
 * call does nothing.
 */
#include "dialogs/confirm_hook.h"

namespace dialogs {

namespace {
ConfirmCounter& counter() {
  static ConfirmCounter installed;
  return installed;
}
}  // namespace

void setShowConfirmDialog(ConfirmCounter c) { counter() = std::move(c); }

void showConfirmDialog(int presses) {
  if (counter()) counter()(presses);
}

}  // namespace dialogs

/*
 * Keeps a single counter for the whole process in a function-local static, and calls it only when
 * it is non-empty.
 */
#include "app/confirm_hook.h"

namespace confirm_hook {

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

}  // namespace confirm_hook

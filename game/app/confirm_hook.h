#pragma once
// The level-complete dialog, a layer above, counts next-level presses
// towards the rating prompt, which the application object owns. The
// application installs its counter here; until it does, counting does nothing.
#include <functional>

namespace confirm_hook {

using ConfirmCounter = std::function<void(int presses)>;

// Replaces the counter (an empty function removes it).
void setShowConfirmDialog(ConfirmCounter counter);
// Counts `presses` towards the rating prompt.
void showConfirmDialog(int presses);

}  // namespace confirm_hook

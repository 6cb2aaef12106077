/*
 * Refuses each offer without looking at the name or the bytes.
 */
#include "eng/platform/download.h"

namespace eng {

bool offerDownload(const std::string&, std::string_view) { return false; }

}  // namespace eng

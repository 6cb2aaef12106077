/*
 * Looks up layout tables defined elsewhere, and parts within one table by their id.
 */
#include "res/layouts.h"

namespace layouts {

std::span<const layout::Table* const> allTables() {
  static const layout::Table* const tables[] = {&kSplash,       &kPlayScene, &kPlayButtons, &kPromptPanel,
                                                &kCommonDialog, &kPolicy,    &kWinGame,     &kSelectLevel,
                                                &kLevelCell,    &kPackList,  &kLevelList};
  return tables;
}

// Compares the ids as text, not as pointers, and the first match wins.
const layout::Part* findPart(const layout::Table& table, std::string_view id) {
  for (const layout::Part& part : table.parts)
    if (id == part.id) return &part;
  return nullptr;
}

}  // namespace layouts

#pragma once
// Paints and writes every asset of the table.
#include <string>
#include <vector>

#include "asset_table.h"
#include "skeleton_model.h"

namespace art {

struct GenerateOptions {
  std::string outDir;
  /// When not empty, only outputs whose path starts with one of these are made.
  std::vector<std::string> only;
};

/// Returns the number of failures (0: everything written); each failure is logged to stderr.
int generateAssets(const AssetTable& table, const GenerateOptions& options);

/// The skeleton that the table entry `base` ("spine/Cen/Cen") names; false if there is none.
bool buildSkeleton(const std::string& base, Skeleton& out);

}  // namespace art

#pragma once
// A unit of sound extraction: either one sound rebuilt from its slices, or
// the sounds that share one container, written from a single read of it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "res/data_res_zip.h"

struct GroupResZip4Sound {
  std::int32_t standalone = 0;  // 1: one sound from its slices; 0: shared container
  std::string container;        // empty for a standalone group
  std::vector<std::shared_ptr<DataResZip>> entries;
};

#pragma once
// Scratch directories and files for the network tests and the load test.
#include <string>

#include "shared/temp_dir.h"

namespace net_test {

// The tests' scratch folders.
using test_scratch::TempDir;

bool writeFile(const std::string& path, const std::string& data);
std::string readFile(const std::string& path);

// A small page in the shipped form, different for every page number.
std::string fixturePage(int page);

}  // namespace net_test

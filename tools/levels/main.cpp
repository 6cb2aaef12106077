// pebbleway-levels: generate, solve, verify and describe level pages.
#include <iostream>

#include "cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return levels::runCli(args, std::cout, std::cerr);
}

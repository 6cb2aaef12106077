// pebbleway-levels: generate, solve, verify and describe level pages.
//
// The command line is read here with glibc's getopt_long, as people type
// it (--opt VALUE or --opt=VALUE, unique abbreviations, "--" before
// arguments); the command and its options then go on to the commands in
// their one spelling, --opt VALUE.
#include <getopt.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli.h"

namespace {

const char* kHelp =
    "usage:\n"
    "  pebbleway-levels generate --pages FIRST-LAST --seed N --out DIR [--avoid DIR]... [--jobs N]\n"
    "  pebbleway-levels solve PAGE_FILE|RECORD\n"
    "  pebbleway-levels verify DIR... [--jobs N]\n"
    "  pebbleway-levels stats DIR... [--jobs N]\n"
    "\n"
    "Commands:\n"
    "  generate   make pages of new levels, each solved and checked\n"
    "  solve      print the shortest solution of each level of a page file, or of one record\n"
    "  verify     check every level of the pages in the folders; exit 1 on a failure\n"
    "  stats      print the difficulty figures of the pages in the folders\n"
    "\n"
    "Options:\n"
    "  --pages FIRST-LAST   the pages to generate, e.g. 0-20\n"
    "  --seed N             seed of the generator, 0 to 4294967295\n"
    "  --out DIR            folder the generated pages go to\n"
    "  --avoid DIR          pages whose levels the new ones must not repeat; repeatable\n"
    "  --jobs N             threads, 1 to 64 (default: the machine's cores)\n"
    "  -h, --help           print this help and exit\n"
    "  --version            print the version and exit\n"
    "\n"
    "Options take their value as --opt VALUE or --opt=VALUE.\n";

enum OptionId { kVersion = 256, kWithValue };

const option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"pages", required_argument, nullptr, kWithValue},
    {"seed", required_argument, nullptr, kWithValue},
    {"out", required_argument, nullptr, kWithValue},
    {"avoid", required_argument, nullptr, kWithValue},
    {"jobs", required_argument, nullptr, kWithValue},
    {nullptr, 0, nullptr, 0},
};

int wrongLine(const std::string& problem) {
  std::cerr << "pebbleway-levels: " << problem << "\n" << kHelp;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  opterr = 0;  // the messages are ours
  // In order ("-"): a word that is no option (the command, a folder, a
  // page file) comes back as argument 1, in its place among the options.
  // The first such word is the command, wherever it stands.
  std::string command;
  std::vector<std::string> args;
  for (;;) {
    int index = -1;
    const int id = getopt_long(argc, argv, "-:h", kOptions, &index);
    if (id == -1) break;
    const bool shortOption = optopt > 0 && optopt < 256;
    const std::string typed = argv[optind - 1];
    const std::string name = shortOption ? std::string("-") + char(optopt) : typed.substr(0, typed.find('='));
    switch (id) {
      case 1:
        if (command.empty()) command = optarg;
        else args.push_back(optarg);
        break;
      case 'h':
        std::cout << kHelp;
        return 0;
      case kVersion:
        std::cout << "pebbleway-levels " << PEBBLEWAY_VERSION << "\n";
        return 0;
      case kWithValue:
        args.push_back(std::string("--") + kOptions[index].name);
        args.push_back(optarg);
        break;
      case ':': return wrongLine(name + " needs a value");
      default: return wrongLine(optopt >= 256 ? name + " takes no value" : "unknown option " + name);
    }
  }
  // After "--" everything is an argument.
  for (int i = optind; i < argc; ++i) {
    if (command.empty()) command = argv[i];
    else args.push_back(argv[i]);
  }
  if (!command.empty()) args.insert(args.begin(), command);
  return levels::runCli(args, std::cout, std::cerr);
}

/*
 * Turns the command line into a LaunchOptions and gives --store-set text a type as it goes into
 * the store. parseLaunchOptions walks the arguments with getopt_long, which maps each one through
 * kOptions to an id, and applyOption checks that option's value and writes it to the struct. The
 * first bad option ends the walk with a message in `error`, and fields set by earlier options stay
 * set. The store is touched only by applyStoreSet, which the caller runs on the collected pairs
 * once parsing has succeeded.
 */
#include "options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>

#include "eng/platform/store.h"

namespace {

// Accepts a whole decimal number within lo to hi, both included; on failure `out` keeps its old
// value. Leading blanks and a sign pass, since strtoll skips them.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
  if (s.empty()) return false;
  // strtoll sets errno on overflow but never clears it, so an old error would otherwise refuse a
  // good number.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // The end pointer must reach the end of the text: "12x" stops after two characters of three and
  // is refused.
  if (errno || end != s.c_str() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

// The ranges and defaults here are plain text; the checks are in applyOption, so a changed limit
// has to be changed in both.
const char* launchUsage() {
  return "usage: pebbleway [OPTION]...\n"
         "Slide stone tiles until a track joins start and finish.\n"
         "\n"
         "  --headless             no window: a fake clock (1/60 s a frame) and no sound\n"
         "  --script FILE          play the script commands of FILE, then exit\n"
         "  --writable DIR         one folder for all the game writes (default: the XDG\n"
         "                         data, state and cache folders)\n"
         "  --assets DIR           the packaged assets (default: the installed ones)\n"
         "  --seed N               seed of the shared random engine, 0 to 4294967295\n"
         "  --editor               start in the level editor's pack list\n"
         "  --store-get KEY        print a stored value and exit (1 when it is not set)\n"
         "  --store-set KEY=VALUE  store a value before starting; repeatable, and with\n"
         "                         --store-get applied first\n"
         "  --size WxH             window or headless frame size, 16 to 16384 each\n"
         "  --primary-host H       content server's host (default 127.0.0.1)\n"
         "  --fallback-host H      host tried when the primary fails (default localhost)\n"
         "  --content-port N       content server's port, 1 to 65535 (default 7982)\n"
         "  --content-scheme S     http (default) or https\n"
         "  --language CODE        the language to show (de, pt-BR, ja, ...); default: the\n"
         "                         first of LANGUAGE, LC_ALL, LC_MESSAGES, LANG it speaks\n"
         "  -h, --help             print this help and exit\n"
         "  --version              print the version and exit\n"
         "\n"
         "Options take their value as --opt VALUE or --opt=VALUE.\n";
}

std::string launchVersion() { return std::string("pebbleway ") + PEBBLEWAY_VERSION + "\n"; }

namespace {

// Ids start above every character code, so they cannot clash with 'h', and parseLaunchOptions can
// tell a long option from a short one by comparing optopt with 256.
enum OptionId {
  kHeadless = 256,
  kEditor,
  kVersion,
  kScript,
  kWritable,
  kAssets,
  kSeed,
  kStoreGet,
  kStoreSet,
  kSize,
  kPrimaryHost,
  kFallbackHost,
  kContentScheme,
  kContentPort,
  kLanguage,
};

// With a null flag pointer getopt_long returns the row's last field as the id. The row of zeros
// ends the table and must stay last.
const option kOptions[] = {
    {"headless", no_argument, nullptr, kHeadless},
    {"editor", no_argument, nullptr, kEditor},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"script", required_argument, nullptr, kScript},
    {"writable", required_argument, nullptr, kWritable},
    {"assets", required_argument, nullptr, kAssets},
    {"seed", required_argument, nullptr, kSeed},
    {"store-get", required_argument, nullptr, kStoreGet},
    {"store-set", required_argument, nullptr, kStoreSet},
    {"size", required_argument, nullptr, kSize},
    {"primary-host", required_argument, nullptr, kPrimaryHost},
    {"fallback-host", required_argument, nullptr, kFallbackHost},
    {"content-scheme", required_argument, nullptr, kContentScheme},
    {"content-port", required_argument, nullptr, kContentPort},
    {"language", required_argument, nullptr, kLanguage},
    {nullptr, 0, nullptr, 0},
};

// The option as it was typed, for a message: "--seed" of "--seed=x".
std::string typedName(const char* arg) {
  std::string a = arg ? arg : "";
  // Without an '=' find gives npos, and substr then keeps the whole argument.
  return a.substr(0, a.find('='));
}

bool applyOption(int id, const std::string& v, LaunchOptions& out, std::string& error) {
  long long n = 0;
  switch (id) {
    case kHeadless: out.run.headless = true; break;
    case kEditor: out.editor = true; break;
    case 'h': out.help = true; break;
    case kVersion: out.version = true; break;
    case kScript: out.run.scriptPath = v; break;
    case kWritable: out.writableDir = v; break;
    case kAssets: out.assetsDir = v; break;
    case kSeed:
      // The comma expression sets the message and then returns false. The upper limit is the
      // largest 32-bit unsigned value, so the cast below loses nothing.
      if (!parseInt(v, 0, 0xffffffffLL, n)) return error = "--seed takes a number from 0 to 4294967295", false;
      out.seed = static_cast<unsigned>(n);
      // Tells a given seed of 0 from no seed at all.
      out.seedGiven = true;
      break;
    case kStoreGet: out.storeGetKey = v; break;
    case kStoreSet: {
      // Splits at the first '=', so "a=b=c" stores "b=c" under "a". "a=" stores an empty text,
      // while "=b" has no key and is refused.
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) return error = "--store-set takes KEY=VALUE", false;
      out.storeSets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
      break;
    }
    case kSize: {
      const size_t x = v.find('x');
      long long w = 0, h = 0;
      // "648x1152" splits into 648 and 1152. In "20x30x40" the second part is "30x40", which
      // parseInt refuses.
      if (x == std::string::npos || !parseInt(v.substr(0, x), 16, 16384, w) || !parseInt(v.substr(x + 1), 16, 16384, h))
        return error = "--size takes WxH, for example 648x1152", false;
      out.run.frameSize = eng::Size(static_cast<float>(w), static_cast<float>(h));
      out.run.frameSizeGiven = true;
      break;
    }
    case kPrimaryHost: out.primaryHost = v; break;
    case kLanguage: out.language = v; break;
    case kFallbackHost: out.fallbackHost = v; break;
    case kContentScheme:
      if (v != "http" && v != "https") return error = "--content-scheme takes http or https", false;
      out.contentScheme = v;
      break;
    case kContentPort:
      // Starting at 1 leaves 0 free to mean that no port was given.
      if (!parseInt(v, 1, 65535, n)) return error = "--content-port takes a port from 1 to 65535", false;
      out.contentPort = static_cast<int>(n);
      break;
  }
  return true;
}

}  // namespace

bool parseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& out, std::string& error) {
  // glibc's getopt_long: --opt VALUE and --opt=VALUE, unique abbreviations,
  // "--" before arguments. It keeps its place in globals, so a second parse
  // (the tests parse many lines) starts it afresh with optind = 0.
  std::vector<std::string> storage{"pebbleway"};
  // getopt_long takes the first element for the program's name and starts reading after it.
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into storage's strings, so storage must not grow or change from here on.
  for (std::string& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());
  opterr = 0;  // the messages are ours
  optind = 0;
  for (;;) {
    // '+' stops at the first argument that is not an option; ':' makes a missing value come back
    // as ':' instead of '?', which gives it its own message below.
    const int id = getopt_long(argc, argv.data(), "+:h", kOptions, nullptr);
    if (id == -1) break;
    // A short option is named by optopt; a long one by the argument it came
    // in, which getopt has just moved past.
    const bool shortOption = optopt > 0 && optopt < 256;
    const std::string name = shortOption ? std::string("-") + char(optopt) : typedName(argv[optind - 1]);
    if (id == '?') {
      // A long option given a value it does not take comes back with its own id.
      error = optopt >= 256 ? name + " takes no value" : "unknown option " + name;
      return false;
    }
    if (id == ':') {
      error = name + " needs a value";
      return false;
    }
    // optarg is null for options that take no value, and a std::string must not be built from
    // null.
    if (!applyOption(id, optarg ? optarg : "", out, error)) return false;
  }
  // Whatever is left was either a plain word that stopped the walk or came after "--".
  if (optind < argc) {
    error = std::string("unexpected argument '") + argv[optind] + "' (the game takes options only)";
    return false;
  }
  // --store-get reads the store as it is: the sets on the same line are
  // applied first (apps/pebbleway/main.cpp), so the two may go together.
  return true;
}

void applyStoreSet(const std::string& key, const std::string& value) {
  eng::Store& store = eng::Store::instance();
  long long n = 0;
  // The limits are those of a 32-bit int, so "3000000000" falls through and is stored as text, as
  // is an empty value. Numbers are tried first: "1" becomes an integer, not a bool, and "007" is
  // stored as 7.
  if (parseInt(value, -2147483648LL, 2147483647LL, n)) {
    store.setInt(key, static_cast<int>(n));
  } else if (value == "true" || value == "false") {
    store.setBool(key, value == "true");
  } else {
    store.setString(key, value);
  }
}

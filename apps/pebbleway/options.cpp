/*
 * Turns the command line into a LaunchOptions and writes --store-set values to the store. The
 * parser makes one pass from left to right, fills the caller's struct as it goes and stops at the
 * first bad argument with a message in `error`. Parsing applies nothing by itself; the caller acts
 * on the struct afterwards. Store values stay plain text until applyStoreSet picks a type for
 * them, using the same strict integer reader as the number options.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>

#include "eng/platform/store.h"

namespace {

// Succeeds only if strtoll consumes the entire text and the value lies in lo..hi, both ends
// included; on failure `out` is left untouched. "12px" stops at the 'p' and fails.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
  if (s.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would reject a good number.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno || end != s.c_str() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

const char* launchUsage() {
  return "usage: pebbleway [--headless] [--script FILE] [--writable DIR] [--assets DIR] [--seed N]\n"
         "                 [--editor] [--store-get KEY] [--store-set KEY=VALUE]... [--size WxH]\n"
         "                 [--primary-host H] [--fallback-host H] [--content-port N] [--content-scheme S]\n"
         "       pebbleway --help | --version\n";
}

std::string launchVersion() { return std::string("pebbleway ") + PEBBLEWAY_VERSION + "\n"; }

bool parseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option and moves i past it, so the loop does not read it as an
    // option. The text is taken as it comes, even with a leading dash.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      out.run.headless = true;
    } else if (a == "--editor") {
      out.editor = true;
    } else if (a == "--help" || a == "-h") {
      // Only notes the request: parsing goes on, so a bad option after --help still makes the call
      // fail.
      out.help = true;
    } else if (a == "--version") {
      out.version = true;
    } else if (a == "--script") {
      if (!value(out.run.scriptPath)) return false;
    } else if (a == "--writable") {
      if (!value(out.writableDir)) return false;
    } else if (a == "--assets") {
      if (!value(out.assetsDir)) return false;
    } else if (a == "--seed") {
      long long n = 0;
      if (!value(v)) return false;
      // The comma expression sets the message and returns false in one statement.
      if (!parseInt(v, 0, 0xffffffffLL, n)) return error = "--seed takes a number from 0 to 4294967295", false;
      out.seed = static_cast<unsigned>(n);
      // Kept apart from the number because 0 is a valid seed.
      out.seedGiven = true;
    } else if (a == "--store-get") {
      if (!value(out.storeGetKey)) return false;
    } else if (a == "--store-set") {
      if (!value(v)) return false;
      // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". "a=" is accepted with
      // an empty value, "=b" is refused.
      size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) return error = "--store-set takes KEY=VALUE", false;
      out.storeSets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (a == "--size") {
      if (!value(v)) return false;
      size_t x = v.find('x');
      long long w = 0, h = 0;
      // "648x1152" splits at index 3 into 648 and 1152. "648x" fails because empty text is not a
      // number.
      if (x == std::string::npos || !parseInt(v.substr(0, x), 16, 16384, w) || !parseInt(v.substr(x + 1), 16, 16384, h))
        return error = "--size takes WxH, for example 648x1152", false;
      out.run.frameSize = eng::Size(static_cast<float>(w), static_cast<float>(h));
      out.run.frameSizeGiven = true;
    } else if (a == "--primary-host") {
      if (!value(out.primaryHost)) return false;
    } else if (a == "--fallback-host") {
      if (!value(out.fallbackHost)) return false;
    } else if (a == "--content-scheme") {
      if (!value(out.contentScheme)) return false;
      // The text is already in `out` when it is checked, so a false return can leave a rejected
      // value there.
      if (out.contentScheme != "http" && out.contentScheme != "https")
        return error = "--content-scheme takes http or https", false;
    } else if (a == "--content-port") {
      long long n = 0;
      if (!value(v)) return false;
      // Refusing port 0 leaves that value free to mean that no port was given.
      if (!parseInt(v, 1, 65535, n)) return error = "--content-port takes a port from 1 to 65535", false;
      out.contentPort = static_cast<int>(n);
    } else if (a.empty() || a[0] != '-') {
      error = "unexpected argument '" + a + "' (the game takes options only)";
      return false;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

void applyStoreSet(const std::string& key, const std::string& value) {
  eng::Store& store = eng::Store::instance();
  long long n = 0;
  // The integer reading comes first and is held to the int range: "42" becomes an int, while
  // "2147483648" is one too large and ends up as text.
  if (parseInt(value, -2147483648LL, 2147483647LL, n)) {
    store.setInt(key, static_cast<int>(n));
  } else if (value == "true" || value == "false") {
    store.setBool(key, value == "true");
  } else {
    store.setString(key, value);
  }
}

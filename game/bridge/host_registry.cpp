/*
 * Keeps the host's methods in a map keyed by class path, name and signature text. Registration
 * parses the signature first, so a text the parser rejects never enters the table. Lookup compares
 * the three texts exactly and turns to the resolver only on a miss. The parser reduces a text such
 * as "(I)Z" to one letter per type, so that values can be checked against it.
 */
#include "bridge/host_registry.h"

#include "eng/base/log.h"

namespace bridge {
namespace {

constexpr const char* kTextType = "Ljava/lang/String;";

// Reads one type at `at`, advancing it; 0 when the text holds no known type.
char readType(const std::string& s, size_t& at) {
  if (at >= s.size()) return 0;
  char c = s[at];
  if (c == 'I' || c == 'Z' || c == 'F' || c == 'V') {
    ++at;
    return c;
  }
  // The end test above keeps `at` in range, and a text cut short simply compares unequal here.
  if (s.compare(at, std::char_traits<char>::length(kTextType), kTextType) == 0) {
    at += std::char_traits<char>::length(kTextType);
    return 'S';
  }
  return 0;
}

}  // namespace

HostSignature parseHostSignature(const std::string& signature) {
  HostSignature sig;
  if (signature.empty() || signature[0] != '(') return sig;
  size_t at = 1;
  while (at < signature.size() && signature[at] != ')') {
    char t = readType(signature, at);
    // Void is accepted only as a result. An early return leaves `valid` false, but params may
    // already hold letters: "(IX)V" returns with 'I' in it.
    if (t == 0 || t == 'V') return sig;
    sig.params.push_back(t);
  }
  if (at >= signature.size()) return sig;  // no closing parenthesis
  ++at;
  char r = readType(signature, at);
  // Nothing may follow the result type: "(I)ZZ" stops at index 4 of 5 characters and is refused.
  if (r == 0 || at != signature.size()) return sig;
  sig.result = r;
  sig.valid = true;
  return sig;
}

HostRegistry& HostRegistry::instance() {
  static HostRegistry registry;
  return registry;
}

bool HostRegistry::registerStatic(const std::string& classPath, const std::string& name,
                                  const std::string& signature, HostMethod method) {
  if (!parseHostSignature(signature).valid) {
    eng::log("Host registry: refused %s.%s with the unusable signature \"%s\"", classPath.c_str(),
             name.c_str(), signature.c_str());
    return false;
  }
  // An empty function removes what was registered under the key, and the answer is still false
  // because nothing is registered afterwards.
  if (!method) {
    unregisterStatic(classPath, name, signature);
    return false;
  }
  methods_[HostMethodKey{classPath, name, signature}] = std::move(method);
  return true;
}

void HostRegistry::unregisterStatic(const std::string& classPath, const std::string& name,
                                    const std::string& signature) {
  methods_.erase(HostMethodKey{classPath, name, signature});
}

void HostRegistry::unregisterClass(const std::string& classPath) {
  for (auto it = methods_.begin(); it != methods_.end();) {
    if (it->first.classPath == classPath)
      it = methods_.erase(it);
    else
      ++it;
  }
}

void HostRegistry::clear() {
  methods_.clear();
  resolver_ = nullptr;
}

HostMethod HostRegistry::find(const std::string& classPath, const std::string& name,
                              const std::string& signature) const {
  HostMethodKey key{classPath, name, signature};
  auto it = methods_.find(key);
  // The function is returned as a copy, so it stays alive during the call even if the method
  // unregisters itself.
  if (it != methods_.end()) return it->second;
  if (resolver_) return resolver_(key);
  return nullptr;
}

}  // namespace bridge

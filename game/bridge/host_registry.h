#pragma once
// The host application's static methods, looked up the way the phone's
// native interface looks them up: by class path, method name and signature
// ("(I)Z", "(Ljava/lang/String;)V", ...). The desktop host registers plain
// functions here; a phone build installs a resolver that answers lookups
// with thunks into the host's virtual machine, so the bridges above never
// know which of the two they talk to.
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace bridge {

// One argument or result. Only the types the bridges pass are offered:
// int ("I"), boolean ("Z"), float ("F") and text ("Ljava/lang/String;").
using HostValue = std::variant<std::monostate, int, bool, float, std::string>;
using HostArgs = std::vector<HostValue>;
using HostMethod = std::function<HostValue(const HostArgs& args)>;

// The parsed form of a signature; `valid` is false for anything outside the
// types above or a malformed text.
struct HostSignature {
  bool valid = false;
  std::vector<char> params;  // 'I', 'Z', 'F' or 'S' (text)
  char result = 'V';         // 'V' (void), 'I', 'Z', 'F' or 'S'
};
HostSignature parseHostSignature(const std::string& signature);

struct HostMethodKey {
  std::string classPath, name, signature;
  bool operator<(const HostMethodKey& o) const {
    return std::tie(classPath, name, signature) < std::tie(o.classPath, o.name, o.signature);
  }
};

class HostRegistry {
 public:
  // Answers lookups the table does not hold; an empty function means "no
  // such method".
  using Resolver = std::function<HostMethod(const HostMethodKey& key)>;

  static HostRegistry& instance();

  // Replaces any method under the same key. A malformed signature is logged
  // and nothing is registered (returns false).
  bool registerStatic(const std::string& classPath, const std::string& name,
                      const std::string& signature, HostMethod method);
  void unregisterStatic(const std::string& classPath, const std::string& name,
                        const std::string& signature);
  // Every method of one class (a host layer going away).
  void unregisterClass(const std::string& classPath);
  void setResolver(Resolver resolver) { resolver_ = std::move(resolver); }
  // Drops every method and the resolver (tests, shutdown).
  void clear();

  // The method under exactly this key: the table first, then the resolver.
  HostMethod find(const std::string& classPath, const std::string& name,
                  const std::string& signature) const;
  bool has(const std::string& classPath, const std::string& name, const std::string& signature) const {
    return static_cast<bool>(find(classPath, name, signature));
  }

 private:
  HostRegistry() = default;
  std::map<HostMethodKey, HostMethod> methods_;
  Resolver resolver_;
};

}  // namespace bridge

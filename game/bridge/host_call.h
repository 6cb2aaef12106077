#pragma once
// The one way the bridges call the host: look the static method up by class
// path, name and signature; when it is missing, log the bridge's failure line
// and answer 0, false or an empty text without calling anything.
#include <string>

#include "bridge/host_registry.h"

namespace bridge {

// The failure lines' openings, as the host interface has always printed
// them: the video and analytics bridges use the first, the game-services
// bridge the second. The method name that follows is the caller's.
inline constexpr const char* kMissingMethodLine = "Can't not find static method ";
inline constexpr const char* kMissingGameMethodLine = "Can't find find static method ";

// One host method as a bridge operation knows it.
struct HostMethodRef {
  const char* classPath;
  const char* name;
  const char* signature;
  const char* missingLine;  // opening of the failure line
  const char* missingName;  // name the failure line ends with (usually `name`)
};

// Calls the method with `args`. `found` tells whether it was there. Arguments
// that do not fit the signature and results of the wrong type are logged and
// answer like a missing method; a host method that throws is logged too.
HostValue callHost(const HostMethodRef& ref, const HostArgs& args, bool* found = nullptr);

void callHostVoid(const HostMethodRef& ref, const HostArgs& args = {});
bool callHostBool(const HostMethodRef& ref, const HostArgs& args = {});
int callHostInt(const HostMethodRef& ref, const HostArgs& args = {});
std::string callHostText(const HostMethodRef& ref, const HostArgs& args = {});

}  // namespace bridge

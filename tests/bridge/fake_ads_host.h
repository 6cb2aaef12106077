#pragma once
// A video host for the bridge tests: records every call in order and lets
// each source say whether it has a video ready.
#include <set>
#include <string>
#include <vector>

#include "bridge/host_methods.h"

namespace bridge_test {

class FakeAdsHost {
 public:
  FakeAdsHost() {
    namespace m = bridge::host_methods;
    auto& r = bridge::HostRegistry::instance();
    r.registerStatic(m::initAds.classPath, m::initAds.name, m::initAds.signature, [this](const bridge::HostArgs& a) {
      calls.push_back("init " + std::to_string(std::get<int>(a.at(0))));
      return bridge::HostValue();
    });
    r.registerStatic(m::requestAdsGift.classPath, m::requestAdsGift.name, m::requestAdsGift.signature,
                     [this](const bridge::HostArgs& a) {
                       calls.push_back("request " + std::to_string(std::get<int>(a.at(0))));
                       return bridge::HostValue();
                     });
    r.registerStatic(m::showAdsGift.classPath, m::showAdsGift.name, m::showAdsGift.signature,
                     [this](const bridge::HostArgs& a) {
                       int id = std::get<int>(a.at(0));
                       calls.push_back("show " + std::to_string(id));
                       return bridge::HostValue(ready.count(id) > 0);
                     });
  }
  // Only the calls of one kind ("show", "request", "init"), as their ids.
  std::vector<int> idsOf(const std::string& kind) const {
    std::vector<int> ids;
    for (const std::string& c : calls)
      if (c.compare(0, kind.size() + 1, kind + " ") == 0) ids.push_back(std::stoi(c.substr(kind.size() + 1)));
    return ids;
  }

  std::set<int> ready;
  std::vector<std::string> calls;
};

}  // namespace bridge_test

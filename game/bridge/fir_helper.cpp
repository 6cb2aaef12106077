/*
 * Sends the settings request to the host and, when the answer comes back, passes the version on
 * before the video list is installed and saved.
 */
#include "bridge/fir_helper.h"

#include "bridge/adv_helper.h"
#include "bridge/host_methods.h"
#include "bridge/remote_version.h"
#include "eng/platform/store.h"

void FIRHelper::getIdxShowAds() { bridge::callHostVoid(bridge::host_methods::getIdxShowAds); }

void FIRHelper::onGetStepShowAds(const std::string& first, const std::string& gift, const std::string& third,
                                 int version, int seconds) {
  bridge::reportRemoteVersion(version);
  AdvHelper::setStepShowGift(gift, true);
  eng::Store::instance().flush();
}

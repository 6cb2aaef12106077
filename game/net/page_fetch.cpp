/*
 * Gets one level page with two requests in a row. PageFetch::start asks the link host for the
 * page's address, linkAnswered reads that answer, and download requests the address it names;
 * store then checks the body and writes the file. One shared Fetch carries the page number, the
 * target path and the caller's callback through these steps. Each outcome, good or bad, ends in
 * finish, which reports it.
 */
#include "net/page_fetch.h"

#include <memory>
#include <utility>

#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "net/content_paths.h"
#include "net/data_loader.h"
#include "net/page_check.h"
#include "net/page_link.h"

namespace net {

namespace {

using Reason = PageFetchResult::Reason;

// One fetch in flight, held by the loaders' callbacks; it reports once.
struct Fetch {
  int page = 0;
  std::string storePath;
  // Empty once the fetch has reported; finish uses that as its mark.
  PageFetch::Done done;

  void finish(Reason reason, std::string detail, std::vector<core::PageEntry> entries = {}) {
    if (!done) return;
    PageFetchResult result;
    result.entries = std::move(entries);
    result.page = page;
    result.stored = reason == Reason::Stored;
    result.reason = reason;
    result.detail = std::move(detail);
    // The callback is moved out and the member set to null before the call, because a moved-from
    // std::function may still hold something. A finish reached from inside the report, or later,
    // then returns at its first line.
    PageFetch::Done report = std::move(done);
    done = nullptr;
    report(result);
  }

  // The body arrives once, as the loader hands it over; it is checked and
  // written from that one string.
  void store(const char* body, int32_t length) {
    // Built with the length, since text taken up to the first zero byte would hide that byte and
    // all after it from isLevelPage.
    const std::string text(body, static_cast<size_t>(length));
    std::string why;
    std::vector<core::PageEntry> entries;
    if (!isLevelPage(text, &why, &entries)) {
      eng::log("page %d: the server's answer is not a level page; nothing stored", page);
      finish(Reason::NotLevelPage, why);
      return;
    }
    if (!eng::Files::instance().writeText(storePath, text)) {
      eng::log("page %d: could not store the downloaded page", page);
      finish(Reason::StoreFailed, "could not write " + storePath);
      return;
    }
    finish(Reason::Stored, "", std::move(entries));
  }

  static void download(const std::shared_ptr<Fetch>& self, const std::string& url) {
    // No fallback here: the address came from the server's answer, so a failed download ends the
    // fetch. The lambdas hold self, which keeps the Fetch alive until the request has ended.
    DataLoader::loadData(
        url, nullptr, [self] { self->finish(Reason::DownloadFailed, "no answer from the page address"); },
        [self](const char* body, int32_t length) { self->store(body, length); }, false);
  }

  static void linkAnswered(const std::shared_ptr<Fetch>& self, const char* body, int32_t length) {
    PageLink link = parsePageLink(std::string_view(body, static_cast<size_t>(length)));
    switch (link.kind) {
      case PageLink::Kind::Url:
        download(self, link.url);
        return;
      case PageLink::Kind::NoUrl:
        eng::log("page %d is not on the content server yet", self->page);
        self->finish(Reason::NotReady, "the server has no address for the page yet");
        return;
      case PageLink::Kind::NotJson:
        self->finish(Reason::LinkNotJson, "the address answer is not a JSON object");
        return;
      case PageLink::Kind::BadUrl:
        self->finish(Reason::LinkBadUrl, "the address answer names no http(s) address");
        return;
    }
  }
};

}  // namespace

const char* reasonName(PageFetchResult::Reason reason) {
  switch (reason) {
    case Reason::Stored: return "stored";
    case Reason::NotReady: return "not ready";
    case Reason::LinkFailed: return "link failed";
    case Reason::LinkNotJson: return "link not JSON";
    case Reason::LinkBadUrl: return "link names no http(s) address";
    case Reason::DownloadFailed: return "download failed";
    case Reason::NotLevelPage: return "not a level page";
    case Reason::StoreFailed: return "store failed";
  }
  // Reached only by a value outside the enum.
  return "?";
}

void PageFetch::start(int page, const PageSource& source, Done done) {
  auto fetch = std::make_shared<Fetch>();
  fetch->page = page;
  fetch->storePath = source.storePath;
  fetch->done = std::move(done);
  const std::string url = contentUrl(source.linkHost, source.port, pageLinkPath(page));
  DataLoader::loadData(
      url, nullptr, [fetch] { fetch->finish(Reason::LinkFailed, "no answer to the address request"); },
      [fetch](const char* body, int32_t length) { Fetch::linkAnswered(fetch, body, length); }, true);
}

}  // namespace net

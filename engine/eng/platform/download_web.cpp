// The page's own way to hand over a file: a link to the bytes as a Blob,
// clicked at once. The link's address stays valid a while so the browser
// can finish reading it.
#include <emscripten.h>

#include "eng/base/log.h"
#include "eng/platform/download.h"

namespace {

EM_JS(int, pebbleway_offer_download, (const char* name, const char* bytes, int length), {
  try {
    var blob = new Blob([HEAPU8.slice(bytes, bytes + length)], { type: 'text/plain' });
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = UTF8ToString(name);
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    setTimeout(function () {
      URL.revokeObjectURL(link.href);
      link.remove();
    }, 60000);
    return 1;
  } catch (e) {
    console.warn('pebbleway: the download was not offered: ' + e);
    return 0;
  }
});

}  // namespace

namespace eng {

bool offerDownload(const std::string& fileName, std::string_view bytes) {
  if (bytes.size() > 0x7fffffff) {
    log("download %s: %zu bytes is too large to offer", fileName.c_str(), bytes.size());
    return false;
  }
  return pebbleway_offer_download(fileName.c_str(), bytes.data(), static_cast<int>(bytes.size())) != 0;
}

}  // namespace eng

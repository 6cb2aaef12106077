/*
 * Builds one JSON line in memory and appends it to the log, opening and closing the file for each
 * event so that no handle is kept between calls. Both texts go through the UTF-8 cleaner first,
 * because the writer copies string bytes without checking their encoding.
 */
#include "host/analytics_log.h"

#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cstdio>

#include "eng/base/log.h"
#include "eng/platform/files.h"

namespace host {
namespace {

// Keeps well-formed UTF-8 sequences and turns every other byte into '?'.
std::string validUtf8(const std::string& text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    rapidjson::MemoryStream in(text.data() + at, text.size() - at);
    rapidjson::StringBuffer one;
    if (rapidjson::UTF8<>::Validate(in, one)) {
      out.append(one.GetString(), one.GetSize());
      at += in.Tell();
    } else {
      out += '?';
      // Steps one byte from where the attempt began, not past what Validate consumed, so a good
      // character after a broken lead byte survives: bytes C3 41 become "?A".
      ++at;
    }
  }
  return out;
}

long long wallMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string analyticsLogPath() { return eng::Files::instance().writablePath() + "analytics.jsonl"; }

bool appendSelectContentEvent(const std::string& type, const std::string& id, const std::string& path) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
  const std::string cleanType = validUtf8(type), cleanId = validUtf8(id);
  w.StartObject();
  w.Key("event");
  w.String("select_content");
  w.Key("content_type");
  // The explicit length keeps a zero byte inside the text from cutting it short.
  w.String(cleanType.c_str(), static_cast<rapidjson::SizeType>(cleanType.size()));
  w.Key("item_id");
  w.String(cleanId.c_str(), static_cast<rapidjson::SizeType>(cleanId.size()));
  w.Key("time_ms");
  w.Int64(wallMillis());
  w.EndObject();

  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    eng::log("Desktop host: cannot append to %s", path.c_str());
    return false;
  }
  std::string line(buffer.GetString(), buffer.GetSize());
  line += '\n';
  bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  // fclose stands first so that it runs even after a short write; buffered bytes may reach the
  // disk only here, so its failure counts too.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) eng::log("Desktop host: writing %s failed", path.c_str());
  return ok;
}

}  // namespace host

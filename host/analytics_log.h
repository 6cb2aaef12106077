#pragma once
// The desktop's analytics: each event becomes one JSON object on its own
// line of a file in the writable directory, ready for line-by-line tools.
#include <string>

namespace host {

// <writable directory>/analytics.jsonl
std::string analyticsLogPath();

// Appends {"event":"select_content","content_type":type,"item_id":id,"time_ms":...}.
// Bytes that are not UTF-8 become '?' so the line stays valid JSON.
// False (logged) when the file cannot be written.
bool appendSelectContentEvent(const std::string& type, const std::string& id,
                              const std::string& path = analyticsLogPath());

}  // namespace host

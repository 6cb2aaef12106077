#pragma once
// The update check hands the configuration file to every player as it
// stands, so it has to be one JSON object the game can read.
#include <string>
#include <string_view>

#include "json/bounded_parse.h"

namespace pebbleway_server {

// Empty when text will do; otherwise what is wrong with it, to follow
// "the configuration file NAME" in a message.
inline std::string configTextProblem(std::string_view text) {
  rapidjson::Document doc;
  const json::ParseOutcome parsed = json::parse(doc, text);
  if (!parsed.ok())
    return std::string("is not JSON (") + parsed.reason() + " at offset " + std::to_string(parsed.offset) + ")";
  if (!doc.IsObject()) return "is not a JSON object";
  return {};
}

}  // namespace pebbleway_server

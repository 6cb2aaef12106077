/*
 * Turns a source file into a list of texts, choosing the JSON or the line reader by the first
 * character that is not white space. Both readers fill a separate list, which replaces the
 * caller's table only after its count and contents pass the checks.
 */
#include "text_source.h"

#include <rapidjson/document.h>

#include <cctype>
#include <sstream>

#include "json/bounded_parse.h"

namespace pack {

namespace {

bool fromJson(const std::string& text, std::vector<std::string>& items, std::string& error) {
  rapidjson::Document doc;
  const json::ParseOutcome parsed = json::parse(doc, text);
  if (!parsed.ok()) {
    error = std::string("not JSON (") + parsed.reason() + " at offset " + std::to_string(parsed.offset) + ")";
    return false;
  }
  if (!doc.IsArray()) {
    error = "not a JSON array of strings";
    return false;
  }
  for (const auto& v : doc.GetArray()) {
    if (!v.IsString()) {
      error = "not a JSON array of strings";
      return false;
    }
    // Passing the length keeps a text with an escaped zero whole, so that readTextTable can find
    // the zero and refuse it.
    items.emplace_back(v.GetString(), v.GetStringLength());
  }
  return true;
}

bool fromLines(const std::string& text, std::vector<std::string>& items, std::string& error) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // getline leaves the carriage return of a CRLF file on the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string item;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '\\') {
        item += line[i];
        continue;
      }
      if (i + 1 == line.size()) {
        // Each earlier line, blank ones too, added one item, so the count plus one is the current
        // line number.
        error = "line " + std::to_string(items.size() + 1) + " ends with a lone backslash";
        return false;
      }
      // Taking the escaped character here keeps the loop from reading it again: two backslashes
      // and an n give one backslash and an n, not a line break.
      char c = line[++i];
      if (c == 'n') item += '\n';
      else if (c == '\\') item += '\\';
      else {
        error = "line " + std::to_string(items.size() + 1) + ": unknown escape \\" + c;
        return false;
      }
    }
    items.push_back(std::move(item));
  }
  return true;
}

}  // namespace

bool readTextTable(const Bytes& source, std::vector<std::string>& table, std::string& error) {
  std::string text(source.begin(), source.end());
  std::size_t first = 0;
  while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  std::vector<std::string> items;
  bool ok = first < text.size() && text[first] == '[' ? fromJson(text, items, error)
                                                       : fromLines(text, items, error);
  if (!ok) return false;
  // The table's size on entry is the expected count, so the caller must size it first; an empty
  // source gives no items and passes only for an empty table.
  if (items.size() != table.size()) {
    error = "holds " + std::to_string(items.size()) + " texts, expected " + std::to_string(table.size());
    return false;
  }
  for (const auto& item : items) {
    if (item.find('\0') != std::string::npos) {
      error = "a text holds a zero byte, which would cut it short in the game";
      return false;
    }
  }
  table = std::move(items);
  return true;
}

}  // namespace pack

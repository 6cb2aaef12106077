/*
 * Reads a property list made of one flat dict and keeps each key's value in values_; arrays and
 * nested dicts as values are refused. Plist::parse works from the outside in: size, XML form,
 * DOCTYPE, root, dict, then keys and values in turn. Every failure goes through one lambda that
 * writes the message and empties values_, so a Plist holds a complete file or nothing. find serves
 * lookups from that result.
 */
#include "eng/particle/plist.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace eng {
namespace {

constexpr size_t kMaxFileBytes = 2 * 1024 * 1024;
constexpr size_t kMaxKey = 1024;

// The whole text must be one number, with blanks allowed around it: " 12.5 " gives 12.5, while
// "12px" and an empty text fail.
bool parseNumber(const char* s, double* out) {
  while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
  if (!*s) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
  // reject a good number.
  errno = 0;
  double v = std::strtod(s, &end);
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  // strtod also reads "nan", "inf" and hex floats: none is a plist number.
  if (*end || errno == ERANGE || !std::isfinite(v)) return false;
  for (const char* p = s; p < end; ++p)
    if (*p == 'x' || *p == 'X' || *p == 'n' || *p == 'N' || *p == 'i' || *p == 'I') return false;
  *out = v;
  return true;
}

}  // namespace

bool Plist::parse(const std::string& text, const std::string& fileName, std::string* error) {
  values_.clear();
  auto fail = [&](const std::string& path, const std::string& message) {
    if (error) *error = fileName + ": " + (path.empty() ? "" : path + ": ") + message;
    values_.clear();
    return false;
  };
  if (text.size() > kMaxFileBytes) return fail("", "file larger than 2 MiB");

  pugi::xml_document doc;
  // Only the DOCTYPE is kept, to be inspected; entities are never expanded.
  pugi::xml_parse_result result =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
  if (!result) {
    return fail("", std::string("not well-formed XML at byte ") + std::to_string(result.offset) + ": " +
                        result.description());
  }
  pugi::xml_node root;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_doctype) {
      // Entity declarations sit inside the DOCTYPE, so its raw text is searched for them; a plain
      // plist DOCTYPE passes.
      if (std::strstr(n.value(), "ENTITY")) return fail("DOCTYPE", "entity declarations are not allowed");
    } else if (n.type() == pugi::node_element) {
      root = n;
    }
  }
  if (!root || std::strcmp(root.name(), "plist") != 0) return fail("", "the root element is not plist");

  pugi::xml_node dict;
  for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
    // The parser drops text made only of whitespace by default, so indentation between elements
    // does not reach this test.
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) return fail("plist", "text outside the dict");
    if (n.type() != pugi::node_element) continue;
    if (dict || std::strcmp(n.name(), "dict") != 0) return fail("plist", "expected exactly one dict");
    dict = n;
  }
  if (!dict) return fail("plist", "expected exactly one dict");

  std::string key;
  // True between a key and its value. A key met while it is set means two keys in a row, a value
  // met while it is clear has no key, and if it is still set after the loop the last key has no
  // value.
  bool haveKey = false;
  for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) return fail("plist.dict", "stray text");
    if (n.type() != pugi::node_element) continue;
    std::string name = n.name();
    // Built before haveKey is cleared below, so that an error in a value can name its key.
    std::string path = haveKey ? "plist.dict." + key : "plist.dict";
    if (name == "key") {
      if (haveKey) return fail(path, "key without a value");
      if (n.first_element_by_path("*")) return fail("plist.dict", "a key holds elements");
      key = n.child_value();
      if (key.size() > kMaxKey) return fail("plist.dict", "key longer than 1 KiB");
      // Each value is stored before the next key is read, so an earlier use of the key is found
      // here and refused instead of overwritten.
      if (values_.count(key)) return fail("plist.dict." + key, "duplicate key");
      haveKey = true;
      continue;
    }
    if (!haveKey) return fail("plist.dict", "<" + name + "> without a key");
    haveKey = false;
    PlistValue v;
    if (name == "real" || name == "integer") {
      // The kind records only the tag: an integer element holding 1.5 is accepted here, and
      // ParticleConfig rejects it where it needs a whole number.
      v.kind = name == "real" ? PlistValue::Kind::Real : PlistValue::Kind::Integer;
      if (n.first_element_by_path("*") || !parseNumber(n.child_value(), &v.number))
        return fail(path, "'" + std::string(n.child_value()) + "' is not a finite number");
    } else if (name == "string") {
      if (n.first_element_by_path("*")) return fail(path, "a string holds elements");
      v.kind = PlistValue::Kind::String;
      v.text = n.child_value();
    } else if (name == "true" || name == "false") {
      v.kind = PlistValue::Kind::Bool;
      // Booleans share the number field, so a reader of numbers sees them as 1 or 0.
      v.number = name == "true" ? 1 : 0;
    } else if (name == "array" || name == "dict" || name == "data" || name == "date") {
      return fail(path, "<" + name + "> where a single value is expected");
    } else {
      return fail(path, "unknown value element <" + name + ">");
    }
    values_[key] = v;
  }
  if (haveKey) return fail("plist.dict." + key, "key without a value");
  return true;
}

// The pointer leads into values_ and is good only until the next parse, which clears the table;
// null means the key is absent.
const PlistValue* Plist::find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

}  // namespace eng

#pragma once
// The flat XML property lists particle files are written in: one top-level
// dict of scalar values. Writers disagree on number and boolean element
// types, so values keep both their element kind and a numeric reading.
#include <map>
#include <string>

namespace eng {

struct PlistValue {
  enum class Kind { Real, Integer, String, Bool };
  Kind kind = Kind::String;
  double number = 0;  ///< Real, Integer, and Bool as 0/1
  std::string text;   ///< String
};

class Plist {
 public:
  // False with *error set ("file: path: reason") when the document is not a
  // flat property list.
  bool parse(const std::string& text, const std::string& fileName, std::string* error);

  const PlistValue* find(const std::string& key) const;
  const std::map<std::string, PlistValue>& values() const { return values_; }

 private:
  std::map<std::string, PlistValue> values_;
};

}  // namespace eng

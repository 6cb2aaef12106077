#pragma once
// Every JSON text that comes from outside the program (server answers,
// stored pages, settings and configuration files, asset files) is parsed
// through here. The reader recurses once per open array or object, and so
// does any code that walks the tree it builds: a text nested deeper than
// kMaxNesting is refused like any other malformed text, before either can
// run out of stack. No file the game or its tools write comes near it.
#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace json {

inline constexpr unsigned kMaxNesting = 64;

struct ParseOutcome {
  rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
  size_t offset = 0;
  bool tooDeep = false;

  bool ok() const { return code == rapidjson::kParseErrorNone; }
  // For log lines: the reader's own words, or the nesting refusal.
  const char* reason() const {
    static_assert(kMaxNesting == 64, "the refusal names the limit");
    return tooDeep ? "nested deeper than 64 levels" : rapidjson::GetParseError_En(code);
  }
};

namespace detail {

// Passes the reader's events on to the document, counting open containers.
class NestingGuard {
 public:
  using Ch = char;
  explicit NestingGuard(rapidjson::Document& doc) : doc_(doc) {}

  bool Null() { return doc_.Null(); }
  bool Bool(bool b) { return doc_.Bool(b); }
  bool Int(int i) { return doc_.Int(i); }
  bool Uint(unsigned i) { return doc_.Uint(i); }
  bool Int64(int64_t i) { return doc_.Int64(i); }
  bool Uint64(uint64_t i) { return doc_.Uint64(i); }
  bool Double(double d) { return doc_.Double(d); }
  bool RawNumber(const Ch* s, rapidjson::SizeType n, bool copy) { return doc_.RawNumber(s, n, copy); }
  bool String(const Ch* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
  bool Key(const Ch* s, rapidjson::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
  bool StartObject() { return open() && doc_.StartObject(); }
  bool EndObject(rapidjson::SizeType members) { return close() && doc_.EndObject(members); }
  bool StartArray() { return open() && doc_.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) { return close() && doc_.EndArray(elements); }

  bool tooDeep() const { return tooDeep_; }

 private:
  bool open() {
    if (depth_ == kMaxNesting) {
      tooDeep_ = true;
      return false;
    }
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }

  rapidjson::Document& doc_;
  unsigned depth_ = 0;
  bool tooDeep_ = false;
};

}  // namespace detail

// Parses text into doc as doc.Parse<Flags> would, but refuses nesting deeper
// than kMaxNesting. On any refusal doc is left as it was (a new document
// stays null); use the outcome, not doc.HasParseError().
template <unsigned Flags = rapidjson::kParseDefaultFlags>
ParseOutcome parse(rapidjson::Document& doc, std::string_view text) {
  static_assert(!(Flags & rapidjson::kParseInsituFlag), "the text is read-only");
  ParseOutcome outcome;
  auto generate = [&](rapidjson::Document& target) {
    detail::NestingGuard guard(target);
    rapidjson::MemoryStream bytes(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<Flags>(in, guard);
    outcome.code = result.Code();
    outcome.offset = result.Offset();
    outcome.tooDeep = guard.tooDeep();
    return !result.IsError();
  };
  doc.Populate(generate);
  return outcome;
}

}  // namespace json

#pragma once
// Binds the functions of a library opened with SDL_LoadObject into a table
// of function pointers, all or nothing: the first missing name is kept as
// the reason the library cannot be used.
#include <SDL.h>

#include <string>

namespace eng {

class SymbolBinder {
 public:
  SymbolBinder(void* library, std::string libraryName) : library_(library), name_(std::move(libraryName)) {}

  template <class Fn>
  void operator()(Fn*& slot, const char* symbol) {
    slot = reinterpret_cast<Fn*>(SDL_LoadFunction(library_, symbol));
    if (!slot && failure_.empty()) failure_ = std::string("no ") + symbol + " in " + name_;
  }
  bool complete() const { return failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  void* library_;
  std::string name_;
  std::string failure_;
};

}  // namespace eng

#pragma once
// Binds the functions of a library opened with SDL_LoadObject into a table
// of function pointers, all or nothing: the first missing name is kept as
// the reason the library cannot be used. LazyLibrary opens a library on its
// first use with it.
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

// A library opened when first needed instead of at process start. `open`
// tries once: it opens the file and lets `bindAll(binder, table)` bind into
// a fresh table, which is kept only when every name was found (otherwise
// the library is closed again and the table stays all null). Later calls
// give the same answer, with the reason of a failure in `why`.
template <class Api>
class LazyLibrary {
 public:
  LazyLibrary(const char* file, const char* name) : file_(file), name_(name) {}

  template <class BindAll>
  bool open(std::string& why, BindAll&& bindAll) {
    if (!tried_) {
      tried_ = true;
      if (void* lib = SDL_LoadObject(file_)) {
        Api found{};
        SymbolBinder bind(lib, name_);
        bindAll(bind, found);
        if (bind.complete()) {
          api_ = found;
          loaded_ = true;
        } else {
          failure_ = bind.failure();
          SDL_UnloadObject(lib);
        }
      } else {
        failure_ = SDL_GetError();
      }
    }
    if (!loaded_) why = failure_;
    return loaded_;
  }
  // All null until `open` succeeded.
  const Api& api() const { return api_; }
  bool loaded() const { return loaded_; }

 private:
  const char* file_;
  const char* name_;
  bool tried_ = false;
  bool loaded_ = false;
  std::string failure_;
  Api api_{};
};

}  // namespace eng

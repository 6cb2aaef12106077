/*
 * Gives libcrypto's base64 decoding one interface in two kinds of build: plain calls where the
 * library is linked, and calls through pointers bound by load() elsewhere. A decode goes through
 * load(), EncodeCtxNew(), DecodeInit(), DecodeUpdate() for each piece of input, DecodeFinal() and
 * EncodeCtxFree(). In the second kind the wrappers test their pointer first, so an unbound
 * function gives null or -1, or does nothing.
 */
#include "eng/particle/crypto_library.h"

// The browser build, and the fuzz programs built from the readers alone,
// link libcrypto.
#if defined(__EMSCRIPTEN__) || defined(ENG_CRYPTO_LINKED)
#define ENG_CRYPTO_DIRECT 1
#else
#include <SDL.h>

#include "eng/base/symbol_binder.h"
#endif

namespace eng::crypto {

#if defined(ENG_CRYPTO_DIRECT)

// With the library linked there is nothing to open, so this cannot fail and leaves the reason
// untouched.
bool load(std::string&) { return true; }
EVP_ENCODE_CTX* EncodeCtxNew() { return EVP_ENCODE_CTX_new(); }
void EncodeCtxFree(EVP_ENCODE_CTX* ctx) { EVP_ENCODE_CTX_free(ctx); }
void DecodeInit(EVP_ENCODE_CTX* ctx) { EVP_DecodeInit(ctx); }
int DecodeUpdate(EVP_ENCODE_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl) {
  return EVP_DecodeUpdate(ctx, out, outl, in, inl);
}
int DecodeFinal(EVP_ENCODE_CTX* ctx, unsigned char* out, int* outl) { return EVP_DecodeFinal(ctx, out, outl); }

#else

namespace {

struct Api {
  EVP_ENCODE_CTX* (*EncodeCtxNew)() = nullptr;
  void (*EncodeCtxFree)(EVP_ENCODE_CTX*) = nullptr;
  void (*DecodeInit)(EVP_ENCODE_CTX*) = nullptr;
  int (*DecodeUpdate)(EVP_ENCODE_CTX*, unsigned char*, int*, const unsigned char*, int) = nullptr;
  int (*DecodeFinal)(EVP_ENCODE_CTX*, unsigned char*, int*) = nullptr;
};

LazyLibrary<Api> library("libcrypto.so.3", "libcrypto");
// A reference, so the wrappers see the pointers that load() fills in later. It has to stand after
// library, since globals in one file are initialised in order.
const Api& api = library.api();

}  // namespace

bool load(std::string& why) {
  return library.open(why, [](SymbolBinder& bind, Api& found) {
    bind(found.EncodeCtxNew, "EVP_ENCODE_CTX_new");
    bind(found.EncodeCtxFree, "EVP_ENCODE_CTX_free");
    bind(found.DecodeInit, "EVP_DecodeInit");
    bind(found.DecodeUpdate, "EVP_DecodeUpdate");
    bind(found.DecodeFinal, "EVP_DecodeFinal");
  });
}

EVP_ENCODE_CTX* EncodeCtxNew() { return api.EncodeCtxNew ? api.EncodeCtxNew() : nullptr; }
void EncodeCtxFree(EVP_ENCODE_CTX* ctx) {
  if (api.EncodeCtxFree && ctx) api.EncodeCtxFree(ctx);
}
void DecodeInit(EVP_ENCODE_CTX* ctx) {
  if (api.DecodeInit) api.DecodeInit(ctx);
}
int DecodeUpdate(EVP_ENCODE_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl) {
  // EVP_DecodeUpdate itself returns -1 on bad input, so callers need only one check for both
  // failures.
  return api.DecodeUpdate ? api.DecodeUpdate(ctx, out, outl, in, inl) : -1;
}
int DecodeFinal(EVP_ENCODE_CTX* ctx, unsigned char* out, int* outl) {
  return api.DecodeFinal ? api.DecodeFinal(ctx, out, outl) : -1;
}

#endif

}  // namespace eng::crypto

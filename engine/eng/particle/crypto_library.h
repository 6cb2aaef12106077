#pragma once
// libcrypto's base64 decoder, opened when the first particle file with an
// embedded image is read instead of at process start: the library is large
// and its symbol binding alone was a noticeable part of the time to the
// first frame, which shows no particles. The browser build links it and
// calls it directly. Each call before a successful load fails.
#include <openssl/evp.h>

#include <string>

namespace eng::crypto {

// Loads the library once; false with the reason when it is not there.
bool load(std::string& why);

EVP_ENCODE_CTX* EncodeCtxNew();
void EncodeCtxFree(EVP_ENCODE_CTX* ctx);
void DecodeInit(EVP_ENCODE_CTX* ctx);
int DecodeUpdate(EVP_ENCODE_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl);
int DecodeFinal(EVP_ENCODE_CTX* ctx, unsigned char* out, int* outl);

}  // namespace eng::crypto

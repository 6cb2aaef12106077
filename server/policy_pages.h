#pragma once
// The privacy policy and terms of play the game's policy dialog links to,
// built into the server from server/policy/ so every content server has
// them; the nginx site serves the same files.
namespace pebbleway_server {

inline constexpr const char* kPrivacyPolicyPath = "/policy/privacy.html";
inline constexpr const char* kTermsOfPlayPath = "/policy/terms.html";
extern const char* const kPrivacyPolicyPage;
extern const char* const kTermsOfPlayPage;

}  // namespace pebbleway_server

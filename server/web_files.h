#pragma once
// The browser build served beside the content, from one folder: the page,
// its script, module, data, manifest, icons and service worker, with the
// types a browser insists on (application/wasm, or it will not compile the
// module as it streams in), and the cross-origin isolation headers, which
// the game's build does without but a build with threads would need.
#include <string>

namespace httplib {
class Server;
}  // namespace httplib

namespace pebbleway_server {

inline constexpr const char* kWebPage = "pebbleway.html";

// Serves the files of `dir` under "/" ("/" itself leads to the page) and
// adds the isolation headers to every answer, the content endpoints' too, so
// the page can call them. False with the reason when `dir` holds no page.
bool mountWebBuild(httplib::Server& server, const std::string& dir, std::string& error);

}  // namespace pebbleway_server

#pragma once
// The browser build served beside the content, from one folder: the page,
// its script, module, data, manifest, icons and service worker, with the
// types a browser insists on (application/wasm, or it will not compile the
// module as it streams in). Only those files: a folder pointed at by
// mistake (an emscripten build tree, with its cache, command lines and
// test pages) hands out nothing else.
#include <string>
#include <string_view>

namespace httplib {
class Server;
}  // namespace httplib

namespace pebbleway_server {

inline constexpr const char* kWebPage = "pebbleway.html";

// The files a page is made of: the ones its service worker stores
// (web/sw.js), and the worker itself. Their compressed forms go out under
// these names as Accept-Encoding asks.
inline constexpr const char* kWebPageFiles[] = {
    "pebbleway.html",         "pebbleway.js",           "pebbleway.wasm",
    "pebbleway.data",         "pebbleway-sounds.data",  "pebbleway-editor.data",
    "pebbleway.webmanifest",  "pebbleway-icon-192.png", "pebbleway-icon-512.png",
    "pebbleway-icon-maskable-512.png", "pebbleway-sw.js",
};

// True when `name` (a path without its leading "/") is one of them.
bool isWebPageFile(std::string_view name);

// Serves the page's files of `dir` under "/" ("/" itself leads to the page;
// any other name is not found) and lets pages of any origin read every
// answer, the content endpoints' too. False with the reason when `dir`
// holds no page.
bool mountWebBuild(httplib::Server& server, const std::string& dir, std::string& error);

}  // namespace pebbleway_server

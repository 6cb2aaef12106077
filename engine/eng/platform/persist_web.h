#pragma once
// The browser build keeps the writable directory (the store's database,
// cached pages, extracted sounds, editor files) in the page's in-memory file
// system, mounted on the browser's IndexedDB by the page script before the
// game starts. These calls copy what changed back to IndexedDB, so progress
// survives the tab being closed. Only the web build has them.
namespace eng {

// Starts a copy when anything under the writable directory changed since
// the last one; at most one copy runs at a time, and a change made while one
// runs is copied by a later call. Called after every frame.
void persistWritableSoon();
// The same, without waiting for the next frame (the tab is being hidden,
// the run ends, the store was flushed).
void persistWritableNow();
// Tells the page how far the game got ("running", "first-frame", "ended").
void announceWebState(const char* state);

}  // namespace eng

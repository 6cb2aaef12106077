#pragma once
// Pages past the committed ones, made on demand by the content server and
// by `pebbleway-levels generate`. Each page comes from the content seed and
// its own number alone, so any machine makes the same bytes for it at any
// time, without the pages before it.
#include <string>
#include <vector>

#include "generator.h"

namespace levels {

// One level of a generated page: inside its band, within its most openings
// and with its fewest traps, with at least three middle cells on the route and its role
// (levelRole) met; nullopt when none was found or generation was cancelled.
std::optional<GeneratedLevel> generateEndlessLevel(int page, int id, int salt, const GeneratorOptions& options);

// Twenty levels, no two the same board up to turning and mirroring. Empty
// (with why) on failure or cancellation.
std::vector<GeneratedLevel> generateEndlessPage(int page, const GeneratorOptions& options, std::string* error = nullptr);

// Route cells between start and finish, each counted once.
int distinctMiddleCells(const std::vector<int>& route);
// Does the route pass a cell twice (a double corner used both ways)?
bool passesACellTwice(const std::vector<int>& route);

}  // namespace levels

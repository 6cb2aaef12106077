#pragma once
// The particle effects as XML property lists: a tile breaking into
// fragments and the sparkling trail of a flying star.
#include <string>

namespace art {

bool writeBreakEffect(const std::string& path, std::string& error);     // particle/expl.xml
bool writeStarTrailEffect(const std::string& path, std::string& error); // particle/fly_star.xml

}  // namespace art

#pragma once
// Text dump of the loaded scenes' object trees, for `hideseek --dump-scene` and scene tests:
//   Name [inactive] tag=T layer=N : Component, Component (disabled)
// two spaces of indent per level, scenes headed "# scene <name> (<index>)".

#include <string>

namespace engine {

std::string DumpScenes();

} // namespace engine

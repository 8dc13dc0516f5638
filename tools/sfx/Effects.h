#pragma once
// The game's sound effects, mono at kRate, each normalised to its own peak level.

#include <vector>

namespace sfx {

std::vector<float> ButtonTap();    // soft wooden tap, 0.09 s
std::vector<float> PaintBrush();   // wet brush swish, 0.28 s
std::vector<float> PoseChange();   // airy whoosh into a two-note marimba pop, 0.5 s
std::vector<float> WaterGunShot(); // plastic "pew", spray and bubbles, 0.38 s
std::vector<float> ClockTick();    // crisp woodblock tick, 0.12 s
std::vector<float> BellStart();    // rising two-tone bell, 1.7 s
std::vector<float> BellTwoRings(); // the same soft bell rung twice, 1.9 s

} // namespace sfx

#pragma once
// CharacterClimb: what every character can climb and pass, decided once for the player and the
// bots. Each character controller steps and slopes by it (CharacterFactory), the player's mover
// keeps its step in world units when the player is shrunk (JoystickMover), the seekers' navigation
// mesh is baked for it (BotSeekController), and stair ramps are laid only where it walks
// (StairRampBuilder).
//
// World units at full size, angles degrees.

struct CharacterClimb {
    // Tallest riser walked up; the rooms' stair risers are 3.5. > 0.
    static constexpr float kStep = 4.0f;
    // Tallest ledge a navigation path climbs: three quarters of a step. A path never asks for a
    // whole step, so it goes round toys, balls and stools (3.2 and up) that a controller could
    // mount but not stand on; stairs are walked on their ramps, whose ends join within that.
    static constexpr float kPathClimb = kStep * 0.75f;
    // Steepest walkable ground, from horizontal. 0..90.
    static constexpr float kSlope = 45.0f;
    // Navigation agent radius: the widest character's capsule (the bots', 2.05) and a clearance.
    static constexpr float kRadius = 2.5f;
    // Navigation agent height: at least the tallest character's capsule.
    static constexpr float kHeight = 14.5f;
};

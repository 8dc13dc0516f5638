#pragma once
// LateOrder: the one order of the after-animation pass. Every class that works in LateUpdate
// takes its kExecutionOrder from here (lower runs first; ordinary components sit at 0):
//
//   1. kBoneAim    bones bent on top of the animated pose: the bots' head and arm aiming, the
//                  player's gun arm
//   2. kGunHolder  the gun holder shows or hides the gun in the posed hand
//   3. kCamera     the camera follows the posed characters
//   4. kFacing     what is placed against the final camera: the crosshair, the name tags
//   5. kPaintUpload the body paint canvas goes to the texture once, after every stamp of the frame
//
// The values are positive so that these classes still start and update after ordinary
// components, and stay below GameModeManager (50), which starts last but for the home screen.

namespace LateOrder {

inline constexpr int kBoneAim = 10;
inline constexpr int kGunHolder = 20;
inline constexpr int kCamera = 30;
inline constexpr int kFacing = 40;
inline constexpr int kPaintUpload = 45;

} // namespace LateOrder

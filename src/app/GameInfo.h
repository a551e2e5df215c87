#pragma once
// What the app needs to know of the game it runs.

namespace GameInfo {
/// The scene a run starts in when no --scene is given.
const char* firstScene();
/// The play scene, where --mode applies.
const char* playScene();
}  // namespace GameInfo

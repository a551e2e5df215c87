#pragma once
// What the app needs to know of the game it runs.

class World;

namespace GameInfo {
/// The scene a run starts in when no --scene is given.
const char* firstScene();
/// The play scene, where --mode applies.
const char* playScene();
/// Before the first scene, for --mode (a developer's way straight into one mode): the holders are
/// made here, ahead of the scene, because the rack reads the mode when it is created; any holders
/// of a scene then give way to these (the first holder of a run is kept).
void prepareLoadout(World& world, int mode);
}  // namespace GameInfo

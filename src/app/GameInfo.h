#pragma once
// What the app needs to know of the game it runs.

class World;

namespace GameInfo {
/// The scene a run starts in when no --scene is given.
const char* firstScene();
/// The play scene, where --mode applies.
const char* playScene();
/// Before the first scene: a run straight into play gets its loadout from the command line. The
/// holders are made here, ahead of the scene, because the rack reads the mode when it is created;
/// the scene's own holders then give way to these (the first holder of a run is kept).
void prepareLoadout(World& world, int mode);
}  // namespace GameInfo

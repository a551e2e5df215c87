#pragma once
// Which engine systems a run has. Each room of the engine adds its system here, in frame order.

#include <string>

class App;
class SdkScreensSystem;
class World;

/// The engine's rooms without drawing: SDK screens, UI input, physics, animation, particles, audio
/// (the null device when `silentAudio`) and the game services simulator keeping its files in
/// `servicesFolder` (memory only when empty). Returns the SDK screens, which a window paints last.
SdkScreensSystem* installRooms(World& world, bool silentAudio, const std::string& servicesFolder);

/// Adds the engine's systems (physics, UI input, animation, audio; drawing when windowed) to the
/// app's world. Called once, before the first scene loads.
void installSystems(App& app);

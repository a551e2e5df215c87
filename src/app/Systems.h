#pragma once
// Which engine systems a run has. Each room of the engine adds its system here, in frame order.

class App;

/// Adds the engine's systems (physics, UI input, animation, audio; drawing when windowed) to the
/// app's world. Called once, before the first scene loads.
void installSystems(App& app);

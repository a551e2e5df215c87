#pragma once
// Scenes as data: a JSON file per scene in assets/scenes/, a tree of objects with their components
// and designer values. A faulty file is refused whole with one message naming file, object and field.
//
//   { "objects": [ { "name": "Ring", "tag": "Untagged", "layer": 0, "active": true,
//                    "position": [0, -0.5, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//                    "components": [ { "type": "Shoot", "height": 15, "rb": "Ring" } ],
//                    "children": [ ... ] } ] }

#include <string>
#include <string_view>
#include <vector>

class World;
class Object;

namespace SceneLoader {
/// Makes `world.loadScene(name)` read assets/scenes/<name>.json.
void install(World& world);
/// Builds the scene in `text` into staged roots (not yet live). On a fault returns false, sets `error`
/// to the one-line message, and leaves nothing behind. `file` names the source in messages.
bool build(World& world, std::string_view file, std::string_view text, std::vector<Object*>& roots, std::string& error);
/// Builds and commits a scene from text at once, replacing the current scene (tests, tools).
bool loadText(World& world, std::string_view file, std::string_view text, std::string& error);
/// Whether `name` is a valid scene name (letters, digits, '_' and '-'): never a path.
bool validName(std::string_view name);
}  // namespace SceneLoader

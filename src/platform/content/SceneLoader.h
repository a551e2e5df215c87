#pragma once
// Scenes as data: a JSON file per scene in assets/scenes/, a tree of objects with their components
// and designer values. A faulty file is refused whole with one message naming file, object and field.
//
//   { "objects": [ { "name": "Ring", "tag": "Untagged", "layer": 0, "active": true,
//                    "position": [0, -0.5, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//                    "components": [ { "type": "Shoot", "height": 15, "rb": "Ring" } ],
//                    "children": [ ... ] } ] }
//
// Prototypes: an object written once under "prototypes" and placed any number of times. A copy names
// its prototype and may give its own name, tag, layer, active flag and transform (these replace the
// prototype's), further components and children (added after the prototype's), and "set" values for
// the fields of the components it inherits:
//
//   { "prototypes": {
//       "bottle": { "name": "Bottle", "tag": "Bottles",
//                   "components": [ { "type": "CylinderCollider", "radius": 0.3 },
//                                   { "type": "CylinderCollider", "radius": 0.2 } ],
//                   "children": [ { "prototype": "scoreZone" } ] },
//       "scoreZone": { "name": "Score", "components": [ { "type": "SphereCollider", "radius": 0.6 } ] } },
//     "objects": [ { "prototype": "bottle", "name": "Bottle1", "position": [0, 0, -3],
//                    "set": { "CylinderCollider[1].radius": 0.25, "Score#SphereCollider.radius": 0.5 } } ] }
//
// A "set" key is "Type.field" on the copy itself or "Child/Path#Type.field" on an object inside it;
// "Type[i]" picks the i-th component of that type where there are several. A copy without a name takes
// the prototype's ("name" there, else its key). A prototype's children may be copies of other
// prototypes, never of itself; a prototype is not itself a copy. References are scene paths, resolved
// per copy once the whole scene exists; the definitions never become part of the scene. A copy is made
// the way World::spawn makes one, so whatever a scene can set, a copy carries.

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

#pragma once
// The one way objects are copied: World::spawn, and scene prototypes placed by the scene loader.
// Used inside the content room only.

#include <utility>
#include <vector>

class World;
class Object;
class Component;

namespace Copy {
/// Each component of the original with its copy, in the order they were made.
using ComponentPairs = std::vector<std::pair<const Component*, Component*>>;

/// Copies `original` with its children and every registered field into staged objects under `parent`
/// (not yet live). References into the original tree point at the copy; others stay. `pairs` receives
/// each original component with its copy.
Object* staged(World& world, const Object& original, Object* parent, ComponentPairs& pairs);
}  // namespace Copy

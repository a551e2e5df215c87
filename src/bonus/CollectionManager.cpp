/*
 * Fills the collection screen once, on its first frame: the counts are read from the store into
 * the members, then written to the labels as plain numbers. Nothing here refreshes them later, so
 * a count that changes while the screen is open is not shown.
 */
#include "bonus/CollectionManager.h"

#include <array>
#include <string>

#include "bonus/ToyTable.h"
#include "platform/content/Registry.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Text.h"

Instance<CollectionManager> CollectionManager::instance;

namespace {
using M = CollectionManager;
// This table and the next run in step with Toys::kKeys: index 0 is toyA with label toy1, index 10
// is toyK with label toy11.
constexpr std::array<int M::*, Toys::kCount> kCounts{&M::toyA, &M::toyB, &M::toyC, &M::toyD, &M::toyE, &M::toyF,
                                                     &M::toyG, &M::toyH, &M::toyI, &M::toyJ, &M::toyK};
constexpr std::array<Ref<Text> M::*, Toys::kCount> kLabels{&M::toy1, &M::toy2, &M::toy3, &M::toy4,  &M::toy5, &M::toy6,
                                                           &M::toy7, &M::toy8, &M::toy9, &M::toy10, &M::toy11};
}  // namespace

void CollectionManager::onCreate() { instance.claim(this); }

void CollectionManager::onFirstFrame() {
    // No clamp is applied, so a count stored as 100 by a catch at the upper bound is shown as 100.
    for (size_t n = 0; n < kCounts.size(); ++n) this->*kCounts[n] = Store::read(Toys::kKeys[n]);
    // A label that is not set is skipped; its count is loaded all the same.
    for (size_t n = 0; n < kLabels.size(); ++n)
        if (Text* label = (this->*kLabels[n]).get()) label->setText(std::to_string(this->*kCounts[n]));
}

REGISTER_COMPONENT(CollectionManager, field("toyA", &M::toyA), field("toyB", &M::toyB), field("toyC", &M::toyC),
                   field("toyD", &M::toyD), field("toyE", &M::toyE), field("toyF", &M::toyF), field("toyG", &M::toyG),
                   field("toyH", &M::toyH), field("toyI", &M::toyI), field("toyJ", &M::toyJ), field("toyK", &M::toyK),
                   field("toy1", &M::toy1), field("toy2", &M::toy2), field("toy3", &M::toy3), field("toy4", &M::toy4),
                   field("toy5", &M::toy5), field("toy6", &M::toy6), field("toy7", &M::toy7), field("toy8", &M::toy8),
                   field("toy9", &M::toy9), field("toy10", &M::toy10), field("toy11", &M::toy11));

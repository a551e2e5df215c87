#pragma once
#include "platform/core/Component.h"

/// The total of throws ever made, kept in the progress store under "shotsSave".
class CollectionVariableManager : public Component {
public:
    static Instance<CollectionVariableManager> instance;

    int shotsCount = 0;  ///< loaded on the first frame, stored after every throw

    void onCreate() override;  // registers instance
    void onFirstFrame() override;

    /// Counts one throw and makes the new total durable at once.
    void SaveShots();
};

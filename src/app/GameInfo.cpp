#include "app/GameInfo.h"

namespace GameInfo {
const char* firstScene() { return "SwipeTest"; }
const char* playScene() { return "SwipeTest"; }
}  // namespace GameInfo

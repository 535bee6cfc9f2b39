/*
 * Range tests on stored page values, and the fallback conversions built on them, so both use the
 * same limits.
 */
#include "pages/assignment/PageState.h"

namespace vemo::assignmentstate
{
bool isBank (int value) { return value >= 0 && value < bankCount; }
bool isScene (int value) { return value >= 0 && value < sceneCount; }
bool namesControl (int selection) { return (selection >= 0 && selection <= 15) || selection == 17 || (selection >= 20 && selection <= 25); }

int safeBank (int value) { return isBank (value) ? value : 0; }
int safeScene (int value) { return isScene (value) ? value : 0; }
// Scene 37 gives bank 2; 48 falls back to scene 0, so bank 0.
int bankOfScene (int scene) { return safeScene (scene) / 16; }
} // namespace vemo::assignmentstate

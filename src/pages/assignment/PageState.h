#pragma once

#include "model/ConfigImage.h"

namespace vemo::assignmentstate
{
// The page's state bytes come from the controller's dump and from files: they are read only
// through these, which never give a bank, scene or selection that names nothing.
constexpr int currentSceneByte = 39145;
constexpr int padBankByte = 39146;
constexpr int encoderBankByte = 39147;
constexpr int selectionByte = 39150;
constexpr int syncByte = 39151;
constexpr int shownSceneByte = 39152;
constexpr int sceneBankByte = 39153;

constexpr int sceneCount = 48;
constexpr int bankCount = 3;

bool isBank (int value);
bool isScene (int value);
// 0..15 a pad, 17 the pedal, 20..25 an encoder.
bool namesControl (int selection);

// Out-of-range values give bank 0 and scene 0.
int safeBank (int value);
int safeScene (int value);
// Scene bank 0..2 of a scene.
int bankOfScene (int scene);
} // namespace vemo::assignmentstate

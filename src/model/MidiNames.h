#pragma once

#include <juce_core/juce_core.h>

namespace vemo
{
// Names of MIDI numbers as the editor shows them; several carry deliberate blanks.
juce::String controllerName (int number);
juce::String machineControlName (int code);
// Pitch class (two characters wide) and octave with a trailing blank: 60 gives " C3 ".
juce::String noteName (int number);

// One entry of the assignment page's 128-entry lists; entry i stands for value i.
juce::String noteListEntry (int value);
juce::String controllerListEntry (int value);
juce::String programListEntry (int value);
juce::String bankListEntry (int value);
juce::String machineControlListEntry (int value);

juce::StringArray noteList();
juce::StringArray controllerList();
juce::StringArray programList();
juce::StringArray bankList();
juce::StringArray machineControlList();

// "Global", "1" .. "16": the stored channel byte is the position in this list.
juce::StringArray channelList();
juce::String channelText (int channel);
// The 16 scene names of scene bank 0..2: "Scene 1" .. "Scene 16" and so on.
juce::StringArray sceneList (int sceneBank);
juce::String sceneName (int scene);

// Choice texts of the record codes, in code order.
juce::StringArray padMessageTypeChoices();
juce::StringArray encoderMessageTypeChoices();
juce::StringArray programChangeModeChoices();
juce::StringArray padCcModeChoices();
juce::StringArray encoderCcModeChoices();
juce::StringArray sceneAftertouchModeChoices();
} // namespace vemo

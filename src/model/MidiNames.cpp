/*
 * Supplies the names and choice lists for MIDI notes, controllers, programs, machine control
 * commands, channels and scenes. A name comes from a table lookup or is computed from the number,
 * an entry function wraps it in the text of a list row, and valueList calls that function for the
 * values 0 to 127. Row position equals value in those lists, so a selected row can be used
 * directly as the value. Nothing here reads an image or keeps changing state.
 */
#include "model/MidiNames.h"

namespace vemo
{
namespace
{
// A table row; the name points to a string literal, which lives as long as the program, so no
// ownership is involved.
struct NumberedName
{
    int number;
    const char* name;
};

// Blanks inside the names are part of what the page shows.
constexpr NumberedName controllerNames[] = {
    { 0, "Bank Select" },
    { 1, "Modulation Wheel or Lever" },
    { 2, "Breath Controller" },
    { 4, "Foot Controller" },
    { 5, "Portamento Time" },
    { 6, "Data Entry MSB" },
    { 7, "Channel Volume " },
    { 8, "Balance" },
    { 10, "Pan" },
    { 11, "Expression Controller" },
    { 12, "Effect Control 1" },
    { 13, "Effect Control 2" },
    { 16, "General Purpose Controller 1" },
    { 17, "General Purpose Controller 2" },
    { 18, "General Purpose Controller 3" },
    { 19, "General Purpose Controller 4" },
    { 32, "LSB for Control 0 " },
    { 33, "LSB for Control 1" },
    { 34, "LSB for Control 2" },
    { 35, "LSB for Control 3 " },
    { 36, "LSB for Control 4" },
    { 37, "LSB for Control 5" },
    { 38, "LSB for Control 6" },
    { 39, "LSB for Control 7" },
    { 40, "LSB for Control 8" },
    { 41, "LSB for Control 9" },
    { 42, "LSB for Control 10" },
    { 43, "LSB for Control 11" },
    { 44, "LSB for Control 12" },
    { 64, "Damper Pedal on/off" },
    { 65, "Portamento On/Off" },
    { 66, "Sostenuto On/Off" },
    { 67, "Soft Pedal On/Off" },
    { 68, "Legato Pedal On/Off" },
    { 69, "Hold 2" },
    { 70, "Sound Controller 1" },
    { 71, "Sound Controller 2" },
    { 72, "Sound Controller 3" },
    { 73, "Sound Controller 4" },
    { 74, "Sound Controller 5" },
    { 75, "Sound Controller 6" },
    { 76, "Sound Controller 7" },
    { 77, "Sound Controller 8" },
    { 78, "Sound Controller 9" },
    { 79, "Sound Controller 10" },
    { 80, "General Purpose Controller 5" },
    { 81, "General Purpose Controller 6" },
    { 82, "General Purpose Controller 7" },
    { 83, "General Purpose Controller 8" },
    { 91, "Effects 1 Depth " },
    { 92, "Effects 2 Depth" },
    { 93, "Effects 3 Depth " },
    { 94, "Effects 4 Depth " },
    { 95, "Effects 5 Depth" },
    { 96, "Data Increment" },
    { 97, "Data Decrement" },
    { 98, "NRPN (LSB)" },
    { 99, "NRPN (MSB)" },
    { 100, "RPN (LSB*)" },
    { 101, "RPN (MSB*)" },
    { 120, "All Sound Off" },
    { 121, "Reset All Controllers" },
    { 122, "Local Control On/Off" },
    { 123, "All Notes Off" },
    { 124, "Omni Mode Off" },
    { 125, "Omni Mode On" },
    { 126, " Mono Mode On" },
    { 127, "Poly Mode On" },
};

// Codes without a row, such as 12, are shown as "Undefined", so a gap needs no placeholder.
constexpr NumberedName machineControlNames[] = {
    { 1, "Stop" },
    { 2, "Play" },
    { 3, "Deferred Play" },
    { 4, "Fast Forward" },
    { 5, "Rewind" },
    { 6, "Record Strobe" },
    { 7, "Record Exit" },
    { 8, "Record Ready" },
    { 9, "Pause" },
    { 10, "Eject" },
    { 11, "Chase" },
    { 15, "MMC Reset" },
    { 64, "Write" },
    { 68, "Locate/Go to" },
    { 71, "Shuttle" },
};

// The array size is deduced from the argument, so adding a row needs no count to be updated. The
// scan stops at the first match, which means a second row with the same number would never be
// shown. Controller 3 has no row and gives "Undefined".
template <size_t size>
juce::String lookUp (const NumberedName (&table)[size], int number)
{
    for (const auto& entry : table)
        if (entry.number == number)
            return entry.name;
    return "Undefined";
}

// Builds 128 rows without skipping undefined values; leaving one out would shift the later rows
// away from their values.
template <typename EntryFunction>
juce::StringArray valueList (EntryFunction entry)
{
    juce::StringArray list;
    for (int value = 0; value < 128; ++value)
        list.add (entry (value));
    return list;
}
} // namespace

juce::String controllerName (int number) { return lookUp (controllerNames, number); }
juce::String machineControlName (int code) { return lookUp (machineControlNames, code); }

juce::String noteName (int number)
{
    // Natural notes carry a leading blank so that names are two characters wide before the octave.
    static const char* const pitchClasses[] = { " C", "C#", " D", "D#", " E", " F", "F#", " G", "G#", " A", "A#", " B" };
    // Also protects the table access below, since a negative number would give a negative
    // remainder as index.
    if (number < 0 || number > 127)
        return {};
    // Octaves start at -2: note 60 has remainder 0 and 60 / 12 - 2 = 3, giving " C3 ", and note
    // 127 gives " G8 ".
    return juce::String (pitchClasses[number % 12]) + juce::String (number / 12 - 2) + " ";
}

// The blanks around the name come from noteName, so value 60 reads "Note 60 [ C3 ]".
juce::String noteListEntry (int value) { return "Note " + juce::String (value) + " [" + noteName (value) + "]"; }
juce::String controllerListEntry (int value) { return "CC" + juce::String (value) + ": " + controllerName (value); }
juce::String programListEntry (int value) { return "Program " + juce::String (value) + " "; }
// Bank numbers have no names; this gives bankList an entry function in the form valueList expects.
juce::String bankListEntry (int value) { return juce::String (value); }
juce::String machineControlListEntry (int value) { return juce::String (value) + ": " + machineControlName (value); }

juce::StringArray noteList() { return valueList (noteListEntry); }
juce::StringArray controllerList() { return valueList (controllerListEntry); }
juce::StringArray programList() { return valueList (programListEntry); }
juce::StringArray bankList() { return valueList (bankListEntry); }
juce::StringArray machineControlList() { return valueList (machineControlListEntry); }

juce::String channelText (int channel)
{
    // Channel 0 stands for the global channel, and other numbers are shown as stored, without an
    // offset.
    return channel == 0 ? juce::String ("Global") : juce::String (channel);
}

juce::StringArray channelList()
{
    juce::StringArray list;
    // Seventeen rows, with "Global" first, so the row position is the channel number itself.
    for (int channel = 0; channel <= 16; ++channel)
        list.add (channelText (channel));
    return list;
}

// Scenes count from zero internally and from one in the text, so scene 0 reads "Scene 1".
juce::String sceneName (int scene) { return "Scene " + juce::String (scene + 1); }

juce::StringArray sceneList (int sceneBank)
{
    juce::StringArray list;
    // A bank is sixteen scenes: bank 1 lists "Scene 17" to "Scene 32". The bank is not checked
    // here; 0 to 2 cover the 48 scenes of an image.
    for (int i = 0; i < 16; ++i)
        list.add (sceneName (16 * sceneBank + i));
    return list;
}

juce::StringArray padMessageTypeChoices() { return { "Note", "MIDI CC", "Program Change", "MMC" }; }
// Rows 1 to 3 follow the same type order as the headings in encoderInfoText, so the two have to
// change together.
juce::StringArray encoderMessageTypeChoices() { return { "MIDI CC", "Pitch", "Program", "Aftertouch" }; }
// Same order as the modes in programModeWord, though the wording differs: row 0 is "Normal" there.
juce::StringArray programChangeModeChoices() { return { "PC without Bank", "PC with Bank", "PC Inc", "PC Dec" }; }
// Row order matches ccModeWord, where 0 is absolute and 1 relative.
juce::StringArray padCcModeChoices() { return { "Absolutely ", "Relatively" }; }
juce::StringArray encoderCcModeChoices() { return { "Absolute", "Relative 2s Compliment", "Relative Bin Offset", "Relative Signed Bit" }; }
juce::StringArray sceneAftertouchModeChoices() { return { "Off", "Channel", "Poly" }; }
} // namespace vemo

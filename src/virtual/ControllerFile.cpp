/*
 * Converts controller settings to and from one fixed-size byte image and moves that image between
 * memory and disk. Saving goes through settingsToImage and then writes the whole file; loading
 * checks length and header before settingsFromImage interprets a byte. Both directions share the
 * same offset table, pad positions and offset helpers, so a layout change there moves reader and
 * writer together, while conversions written out in the two functions must be kept as inverse
 * pairs. bankMode and sceneBank have no byte in the image, so a saved and reloaded controller gets
 * their factory values.
 */
#include "virtual/ControllerFile.h"

#include <algorithm>

namespace vemo
{
namespace
{
// Image offsets of the single-byte parameters that are stored as they travel, by sub-command.
struct ParamOffset
{
    int sub, offset;
};
// Sub-commands 1, 2, 8, 9, 10 and 16 are left out because their image bytes are converted or
// range-checked separately in both functions.
constexpr ParamOffset plainParams[] = {
    { 3, 10 },
    { 4, 12 },
    { 5, 13 },
    { 6, 14 },
    { 7, 11 },
    { 11, 276 },
    { 12, 277 },
    { 13, 278 },
    { 14, 279 },
    { 15, 280 },
    { 17, 281 },
    { 18, 15 },
    { 19, 16 },
    { 20, 17 },
    { 21, 18 },
};
// The image stores the position in this list rather than the percentage: 50 becomes 0, 80 becomes
// 3 and 99 becomes 5. Reordering the list would change the meaning of existing files.
constexpr int swingValues[6] = { 50, 60, 70, 80, 90, 99 };

// Record positions of the wire data bytes of each pad type (bytes 9..14 of the message).
constexpr int padPositions[4][6] = {
    { 1, 0, -1, -1, -1, -1 },
    { 3, 2, -1, -1, -1, 4 },
    { 6, 5, 8, 9, 7, -1 },
    { 11, 10, -1, -1, -1, -1 },
};

std::uint8_t seven (int v) { return (std::uint8_t) (v & 0x7F); }

// Each type has its own bytes in the 13-byte record, with the type itself in byte 12. For type 0,
// data[0] goes to r[1] and data[1] to r[0]; positions of -1 are skipped. Bytes belonging to the
// other types keep what the image already held.
void writePad (std::uint8_t* r, const PadWireRecord& rec)
{
    r[12] = rec.type;
    // padPositions has four rows, so a higher type must stop here; its type byte has been stored,
    // but its data is not.
    if (rec.type > 3)
        return;
    for (int i = 0; i < 6; ++i)
        if (padPositions[rec.type][i] >= 0)
            r[padPositions[rec.type][i]] = rec.data[(size_t) i];
}

// Inverse of writePad. Data bytes with no position for the type stay zero, and so does all data
// when the type is above 3.
PadWireRecord readPad (const std::uint8_t* r)
{
    PadWireRecord rec;
    rec.type = seven (r[12]);
    if (rec.type <= 3)
        for (int i = 0; i < 6; ++i)
            if (padPositions[rec.type][i] >= 0)
                rec.data[(size_t) i] = seven (r[padPositions[rec.type][i]]);
    return rec;
}

// Wire types 4..7 are stored as 0..3, and each type owns a byte pair with the data in swapped
// order: wire type 6 gives type 2, so data[0] lands in r[5] and data[1] in r[4].
void writeEncoder (std::uint8_t* r, const EncoderWireRecord& rec)
{
    const int type = rec.wireType - 4;
    r[8] = (std::uint8_t) type;
    // Type 4 would already write to r[8] and r[9], overwriting the type byte and running into the
    // next record.
    if (type < 0 || type > 3)
        return;
    r[2 * type + 1] = rec.data[0];
    r[2 * type] = rec.data[1];
}

EncoderWireRecord readEncoder (const std::uint8_t* r)
{
    EncoderWireRecord rec;
    rec.wireType = seven (r[8] + 4);
    const int type = r[8];
    // The raw byte is tested, so the pair is read for stored types 0..3 and the data otherwise
    // stays zero.
    if (type <= 3)
        rec.data = { seven (r[2 * type + 1]), seven (r[2 * type]) };
    return rec;
}

int padEntryOffset (int entry) { return padTablesOffset + 4 * entry; }
int sceneOffset (int s) { return scenesOffset + sceneSize * s; }
int padOffset (int s, int n) { return sceneOffset (s) + 13 * n; }
// 624 is 48 pads of 13 bytes, so the encoders start right behind the pads of the same scene.
int encoderOffset (int s, int e) { return sceneOffset (s) + 624 + 9 * e; }
} // namespace

ImageBytes settingsToImage (const ControllerSettings& s)
{
    ImageBytes image;
    // Has to come first: the lines below overwrite parts of a fresh image, and bytes without a
    // setting keep what this call gave them.
    resetImage (image);
    const auto& p = s.params;
    image[8] = (std::uint8_t) (p[subcommand::channel] - 1);
    // Semitones become an octave index by whole division: 36 gives 3. A value between octaves is
    // rounded down, so 40 also gives 3 and reads back as 36.
    image[9] = (std::uint8_t) (p[subcommand::octave] / 12);
    for (const auto& po : plainParams)
        image[(size_t) po.offset] = p[(size_t) po.sub];
    const int swing = p[subcommand::swing];
    const auto* swingAt = std::find (std::begin (swingValues), std::end (swingValues), swing);
    // A swing outside the list is stored as its own number, for example 55. The reader takes 0..5
    // as list positions and anything higher as the number itself.
    image[282] = (std::uint8_t) (swingAt != std::end (swingValues) ? swingAt - std::begin (swingValues) : swing);
    image[19] = s.retriggerTime;
    image[283] = s.repeatMode;
    for (int entry = 0; entry < ControllerSettings::padEntryCount; ++entry)
        std::copy (s.padEntries[(size_t) entry].begin(), s.padEntries[(size_t) entry].end(), image.begin() + padEntryOffset (entry));

    for (int k = 0; k < ControllerSettings::curveCount; ++k)
        for (int e = 0; e < 256; ++e)
            image[(size_t) (curvesOffset + curveSize * k + e)] = s.curves[(size_t) k][(size_t) (255 - e)];

    for (int sc = 0; sc < ControllerSettings::sceneCount; ++sc)
    {
        const auto& scene = s.scenes[(size_t) sc];
        image[(size_t) (sceneControl66Offset + sc)] = scene.aftertouchMode;
        image[(size_t) (sceneControl67Offset + sc)] = scene.noteToggle;
        for (int n = 0; n < SceneSettings::padCount; ++n)
            writePad (&image[(size_t) padOffset (sc, n)], scene.pads[(size_t) n]);
        for (int e = 0; e < SceneSettings::encoderCount; ++e)
            writeEncoder (&image[(size_t) encoderOffset (sc, e)], scene.encoders[(size_t) e]);
    }
    writePad (&image[pedalOffset], s.pedal);
    // currentScene() turns the wire value 1..48 into 0..47 and an invalid one into 0, so the image
    // receives a usable scene index.
    image[currentSceneOffset] = (std::uint8_t) s.currentScene();
    image[padBankOffset] = p[subcommand::padBank];
    image[encoderBankOffset] = p[subcommand::encoderBank];
    return image;
}

ControllerSettings settingsFromImage (const ImageBytes& image)
{
    // Starting from factory gives the fields without an image byte a defined value.
    ControllerSettings s = factorySettings();
    auto& p = s.params;
    p[subcommand::channel] = seven (image[8] + 1);
    p[subcommand::octave] = seven (image[9] * 12);
    for (const auto& po : plainParams)
        p[(size_t) po.sub] = seven (image[(size_t) po.offset]);
    const int swing = image[282];
    p[subcommand::swing] = seven (swing <= 5 ? swingValues[swing] : swing);
    s.retriggerTime = seven (image[19]);
    s.repeatMode = seven (image[283]);
    for (int entry = 0; entry < ControllerSettings::padEntryCount; ++entry)
        for (int i = 0; i < 4; ++i)
            s.padEntries[(size_t) entry][(size_t) i] = seven (image[(size_t) (padEntryOffset (entry) + i)]);

    for (int k = 0; k < ControllerSettings::curveCount; ++k)
        for (int e = 0; e < 256; ++e)
            s.curves[(size_t) k][(size_t) (255 - e)] = seven (image[(size_t) (curvesOffset + curveSize * k + e)]);

    for (int sc = 0; sc < ControllerSettings::sceneCount; ++sc)
    {
        auto& scene = s.scenes[(size_t) sc];
        scene.aftertouchMode = seven (image[(size_t) (sceneControl66Offset + sc)]);
        scene.noteToggle = seven (image[(size_t) (sceneControl67Offset + sc)]);
        for (int n = 0; n < SceneSettings::padCount; ++n)
            scene.pads[(size_t) n] = readPad (&image[(size_t) padOffset (sc, n)]);
        for (int e = 0; e < SceneSettings::encoderCount; ++e)
            scene.encoders[(size_t) e] = readEncoder (&image[(size_t) encoderOffset (sc, e)]);
    }
    s.pedal = readPad (&image[pedalOffset]);
    const int scene = image[currentSceneOffset];
    // Back to the wire's 1-based number: 47 becomes 48, while 48 or more falls back to scene 1.
    // The unmasked byte is compared, so a high bit counts as out of range.
    p[subcommand::currentScene] = (std::uint8_t) (scene < ControllerSettings::sceneCount ? scene + 1 : 1);
    p[subcommand::padBank] = image[padBankOffset] <= 2 ? image[padBankOffset] : 0;
    p[subcommand::encoderBank] = image[encoderBankOffset] <= 2 ? image[encoderBankOffset] : 0;
    return s;
}

// Fills error when it returns nullopt and leaves it untouched on success.
std::optional<ControllerSettings> loadSettingsFile (const juce::File& file, juce::String& error)
{
    juce::MemoryBlock block;
    if (! file.loadFileAsData (block))
    {
        error = "Cannot read " + file.getFullPathName();
        return std::nullopt;
    }
    // This exact match is what lets the copy below read imageSize bytes without running past the
    // block.
    if (block.getSize() != (size_t) imageSize)
    {
        error = "Not a configuration file (" + juce::String ((juce::int64) block.getSize()) + " bytes instead of " + juce::String (imageSize) + "): " + file.getFullPathName();
        return std::nullopt;
    }
    ImageBytes image;
    std::copy_n (static_cast<const std::uint8_t*> (block.getData()), imageSize, image.begin());
    if (! std::equal (imageHeader.begin(), imageHeader.end(), image.begin()))
    {
        error = "Not a configuration file (wrong signature): " + file.getFullPathName();
        return std::nullopt;
    }
    return settingsFromImage (image);
}

// The image is complete in memory before the file is touched. JUCE writes it to a temporary file
// and then swaps that in.
bool saveSettingsFile (const juce::File& file, const ControllerSettings& settings, juce::String& error)
{
    const auto image = settingsToImage (settings);
    if (! file.replaceWithData (image.data(), image.size()))
    {
        error = "Cannot write " + file.getFullPathName();
        return false;
    }
    return true;
}
} // namespace vemo

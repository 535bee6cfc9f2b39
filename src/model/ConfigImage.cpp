/*
 * Holds the controller's settings as byte images and translates between field indexes, stored
 * bytes and wire values. Reads and writes of a global field go through globalFieldOffset, except
 * for the tempo, which spans two bytes and is handled before that lookup. The overloads without an
 * image argument work on the shared edited image, and hasUnsavedChanges compares it with the
 * synced one. The wire functions are plain arithmetic and touch no image.
 */
#include "model/ConfigImage.h"

#include <algorithm>
#include <cstring>

namespace vemo
{
namespace
{
constexpr int tempoIndex = 20;
constexpr int swingWireValues[] = { 50, 60, 70, 80, 90, 99 };
} // namespace

void resetImage (ImageBytes& image)
{
    image.fill (0);
    std::copy (imageHeader.begin(), imageHeader.end(), image.begin());
    image[assignSyncOffset] = 1;
}

static ImageBytes makeInitialImage()
{
    ImageBytes image;
    resetImage (image);
    return image;
}

ImageBytes& ConfigImage()
{
    static ImageBytes image = makeInitialImage();
    return image;
}

ImageBytes& SyncedImage()
{
    static ImageBytes image = makeInitialImage();
    return image;
}

int globalFieldOffset (int index)
{
    index &= 0xFF;
    // Field 0 sits right behind the six header bytes, so indexes 0 to 12 land on bytes 6 to 18.
    if (index >= 0 && index <= 12)
        return 6 + index;
    if (index == 17)
        return 19;
    // The tempo's second byte pushes later fields up by one: 19 gives 277, but 21 gives 276 + 3 +
    // 1 = 280.
    if (index >= 18 && index <= 24 && index != tempoIndex)
        return repeatFieldsOffset + (index - 18) + (index > tempoIndex ? 1 : 0);
    return -1;
}

int getGlobalField (const ImageBytes& image, int index)
{
    index &= 0xFF;
    if (index == tempoIndex)
        return image[278] * 128 + image[279];
    const int offset = globalFieldOffset (index);
    // An index without a byte reads back as itself, so 14 returns 14 rather than an error.
    return offset < 0 ? index : image[(size_t) offset];
}

void setGlobalField (ImageBytes& image, int index, int value)
{
    index &= 0xFF;
    if (index == tempoIndex)
    {
        // Splits the tempo in base 128, high part first: 300 is stored as 2 and 44, and 2 * 128 +
        // 44 restores it.
        image[278] = (std::uint8_t) (value / 128);
        image[279] = (std::uint8_t) (value % 128);
        return;
    }
    const int offset = globalFieldOffset (index);
    if (offset >= 0)
        image[(size_t) offset] = (std::uint8_t) (value & 0xFF);
}

int getGlobalField (int index) { return getGlobalField (ConfigImage(), index); }
void setGlobalField (int index, int value) { setGlobalField (ConfigImage(), index, value); }

bool hasUnsavedChanges (const ImageBytes& edited, const ImageBytes& synced)
{
    // The pedal's message type is a setting like any other, though it lies past the compared bytes.
    return std::memcmp (edited.data(), synced.data(), comparedSize) != 0 || edited[pedalTypeOffset] != synced[pedalTypeOffset];
}

bool hasUnsavedChanges() { return hasUnsavedChanges (ConfigImage(), SyncedImage()); }

namespace wire
{
int channelToWire (int stored) { return stored + 1; }
int channelFromWire (int wireValue) { return wireValue - 1; }
int octaveToWire (int stored) { return stored * 12; }
int octaveFromWire (int wireValue) { return wireValue / 12; }
int sceneToWire (int stored) { return stored + 1; }
int sceneFromWire (int wireValue) { return wireValue - 1; }

int swingToWire (int stored)
{
    // The stored value is a table position, so 2 is sent as 70; anything outside 0 to 5 passes
    // unchanged.
    return stored >= 0 && stored < 6 ? swingWireValues[stored] : stored;
}

int swingFromWire (int wireValue)
{
    for (int i = 0; i < 6; ++i)
        if (swingWireValues[i] == wireValue)
            return i;
    return wireValue;
}

std::uint8_t high7 (int value14) { return (std::uint8_t) ((value14 >> 7) & 0x7F); }
std::uint8_t low7 (int value14) { return (std::uint8_t) (value14 & 0x7F); }
int join14 (int high, int low) { return (high & 0x7F) * 128 + (low & 0x7F); }
} // namespace wire
} // namespace vemo

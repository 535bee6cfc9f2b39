/*
 * Finds embedded pictures by searching the resource table that JUCE generates.
 */
#include "ui/Pictures.h"

#include "BinaryData.h"

namespace vemo
{
juce::Image loadPicture (const juce::String& fileName)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const char* resourceName = BinaryData::namedResourceList[i];

        // Compares original file names because the table lists C++ identifiers, in which
        // "emblem.png" is written emblem_png.
        if (fileName == BinaryData::getNamedResourceOriginalFilename (resourceName))
        {
            int size = 0;
            const char* data = BinaryData::getNamedResource (resourceName, size);
            // The embedded bytes last as long as the program, so the cache may refer to them.
            return juce::ImageCache::getFromMemory (data, size);
        }
    }

    jassertfalse; // a picture that was never embedded
    return {};
}

juce::Image emblemPicture() { return loadPicture ("emblem.png"); }
} // namespace vemo

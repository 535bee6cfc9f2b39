#pragma once

#include "model/ConfigImage.h"

#include <cstddef>
#include <vector>

namespace vemo::test
{
inline ImageBytes freshImage()
{
    ImageBytes image;
    resetImage (image);
    return image;
}

// Every byte different from its neighbours and from a fresh image, header kept.
inline ImageBytes patternedImage (int seed)
{
    ImageBytes image;
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = (std::uint8_t) ((i * 7 + (size_t) seed * 13 + 1) % 251 + 1);
    std::copy (imageHeader.begin(), imageHeader.end(), image.begin());
    return image;
}

// The offsets at which two images differ.
inline std::vector<int> differingOffsets (const ImageBytes& a, const ImageBytes& b)
{
    std::vector<int> offsets;
    for (int i = 0; i < imageSize; ++i)
        if (a[(size_t) i] != b[(size_t) i])
            offsets.push_back (i);
    return offsets;
}

// Puts the process-wide images back after a test that goes through them.
class ProcessImagesGuard
{
public:
    ProcessImagesGuard() : config (ConfigImage()),
                           synced (SyncedImage()) {}
    ~ProcessImagesGuard()
    {
        ConfigImage() = config;
        SyncedImage() = synced;
    }

private:
    ImageBytes config, synced;
};
} // namespace vemo::test

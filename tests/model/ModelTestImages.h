#pragma once

#include "model/ConfigImage.h"
#include "model/SceneRecords.h"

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

// A full configuration with every message type in use: every byte from offset 6 on holds a
// 7-bit value, and records' types run through all four kinds. Two seeds whose difference is not
// a multiple of 4 differ in every bit the controller holds, types included.
inline ImageBytes variedImage (int seed)
{
    auto image = freshImage();
    for (size_t i = 6; i < image.size(); ++i)
        image[i] = (std::uint8_t) ((i * 7 + (size_t) seed * 37 + 1) % 128);
    for (int scene = 0; scene < sceneCount; ++scene)
    {
        for (int pad = 0; pad < padsPerScene; ++pad)
            setPadField (image, scene, pad, typeBlock, 0, (scene + pad + seed) % 4);
        for (int encoder = 0; encoder < encodersPerScene; ++encoder)
            setEncoderField (image, scene, encoder, typeBlock, 0, (scene + encoder + seed) % 4);
    }
    setPedalField (image, typeBlock, 0, (seed + 2) % 4);
    image[currentSceneOffset] = (std::uint8_t) (seed * 5 % sceneCount);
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

// The model's definition of what the wire carries, checked against the device protocol itself:
// a write's messages, built from an image and received into another one.
#include "device/Protocol.h"
#include "model/CarriedBytes.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

using namespace vemo;

namespace
{
// Every message a whole write sends that is built from the image: the parameters (the current
// scene and the banks among them), the 48 scenes with their 69 records, the curves.
std::vector<SysexMessage> writeMessages (const ImageBytes& image)
{
    std::vector<SysexMessage> messages;
    for (int sub = 1; sub <= 87; ++sub)
        if (auto m = buildParameterMessage (image, sub); ! m.empty())
            messages.push_back (m);
    for (int scene = 0; scene < sceneCount; ++scene)
        for (int control = 0; control <= proto::pedalControl; ++control)
            messages.push_back (buildSceneRecordMessage (image, scene, control));
    for (int curve = 0; curve < 4; ++curve)
        for (int part = 0; part < 8; ++part)
            messages.push_back (buildCurveDataMessage (image, curve, part));
    return messages;
}

bool sameMessages (const std::vector<SysexMessage>& a, const std::vector<SysexMessage>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].size != b[i].size || ! std::equal (a[i].bytes.begin(), a[i].bytes.begin() + a[i].size, b[i].bytes.begin()))
            return false;
    return true;
}

// Random bytes, with the converted fields and the types inside what the wire can carry; data
// bytes keep a random bit 7 to show it does not travel.
ImageBytes randomImage (juce::Random& random)
{
    ImageBytes image;
    resetImage (image);
    for (int i = 6; i < imageSize; ++i)
        image[(size_t) i] = (std::uint8_t) random.nextInt (256);
    image[8] = (std::uint8_t) random.nextInt (16);
    image[9] = (std::uint8_t) random.nextInt (8);
    image[282] = (std::uint8_t) random.nextInt (6);
    image[currentSceneOffset] = (std::uint8_t) random.nextInt (sceneCount);
    for (int scene = 0; scene < sceneCount; ++scene)
    {
        const int start = scenesOffset + sceneSize * scene;
        for (int pad = 0; pad < proto::padControlCount; ++pad)
            image[(size_t) (start + proto::padRecordSize * pad + 12)] = (std::uint8_t) random.nextInt (6);
        for (int encoder = 0; encoder < proto::encoderControlCount; ++encoder)
            image[(size_t) (start + proto::encoderRecordsOffset + proto::encoderRecordSize * encoder + 8)] = (std::uint8_t) random.nextInt (6);
    }
    image[pedalTypeOffset] = (std::uint8_t) random.nextInt (6);
    return image;
}
} // namespace

TEST (CarriedBytesOnTheWire, ReceivedWriteHoldsExactlyTheCarriedBits)
{
    juce::Random random (97);
    for (int round = 0; round < 4; ++round)
    {
        const auto sent = randomImage (random);
        ImageBytes received;
        for (auto& b : received)
            b = (std::uint8_t) random.nextInt (256);
        const auto before = received;
        ImageBytes synced {};
        CurrentSceneBuffer buffer;
        for (auto& m : writeMessages (sent))
            parseAndApply (m.data(), (size_t) m.size, received, synced, buffer);

        const auto mask = carriedBits (sent);
        for (int i = 0; i < imageSize; ++i)
        {
            const auto bits = mask[(size_t) i];
            // Whole bytes arrive whole, 7-bit data bytes arrive as 7 bits, the rest stays as it was.
            const int expected = bits == 0xFF ? sent[(size_t) i] : bits == 0x7F ? (sent[(size_t) i] & 0x7F)
                                                                                : before[(size_t) i];
            ASSERT_EQ (received[(size_t) i], expected) << "offset " << i << ", carried bits " << (int) bits << ", round " << round;
        }
    }
}

TEST (CarriedBytesOnTheWire, BitsNotCarriedChangeNoMessage)
{
    juce::Random random (98);
    const auto image = randomImage (random);
    const auto mask = carriedBits (image);
    auto flipped = image;
    for (int i = 0; i < imageSize; ++i)
        flipped[(size_t) i] ^= (std::uint8_t) ~mask[(size_t) i];
    ASSERT_NE (flipped, image);
    EXPECT_TRUE (sameMessages (writeMessages (image), writeMessages (flipped)));

    // And every carried byte changes some message.
    for (int i = 0; i < imageSize; i += 29)
    {
        if (mask[(size_t) i] == 0)
            continue;
        auto changed = image;
        changed[(size_t) i] ^= 0x01; // every carried byte carries its lowest bit
        EXPECT_FALSE (sameMessages (writeMessages (image), writeMessages (changed))) << "offset " << i;
    }
}

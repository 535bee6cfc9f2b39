// Store bookkeeping: what a store request saves, kept until the controller acknowledges it, and
// the stored bytes committed as saved. What the controller holds is followed in sendToDevice.
#include "device/MsgProcessingCenter.h"

#include "device/LinkShared.h"
#include "model/CarriedBytes.h"
#include "model/ConfigImage.h"
#include "model/SceneRecords.h"
#include "model/VelocityCurve.h"

#include <algorithm>

using namespace vemo;
using namespace vemo::linkshared;
namespace event = vemo::linkevent;

namespace
{
constexpr ByteRange globalSettings { globalSettingsOffset, repeatFieldsOffset - globalSettingsOffset };
constexpr ByteRange repeatFields { repeatFieldsOffset, curvesOffset - repeatFieldsOffset };
} // namespace

void MsgProcessingCenter::fullSaveFinished (int saveArgument)
{
    // Every store of the save has been acknowledged: what was written is what the controller keeps.
    // Where the controller stands (its current scene, the banks, the pages' state) stays.
    std::copy (fullSaveImage.begin(), fullSaveImage.begin() + currentSceneOffset, SyncedImage().begin());
    // The parameters are stored by the save's store command: what the controller held of them
    // then, which a page's sequence still going out may not have reached.
    commitParameters (fullSaveParameters, ConfigImage());
    // Each scene went out from the image as it was then and was stored as it went; the scene
    // stores come later and store the pedal again.
    for (int scene = 0; scene < sceneCount; ++scene)
        commitScene (heldAtSceneStore, ConfigImage(), scene);
    // Scenes, curves and parameters have all gone out again and been acknowledged.
    if (fullSaveSendsParameters)
        heldInDoubt = false;
    postEvent (event::transferFinished, saveArgument, 0, 0);
}

void MsgProcessingCenter::keepForStore (int storeTags, int scene, bool withSceneNumber)
{
    // A newer request for the same store replaces the older one's image.
    for (auto& kept : keptForStore)
        if (storeTags != TransferEngine::storesScene || kept.scene == scene)
            kept.tags &= ~storeTags;
    keptForStore.push_back ({ storeTags, scene, withSceneNumber, ConfigImage() });
}

void MsgProcessingCenter::storeAcknowledged (int storeTags)
{
    auto& synced = SyncedImage();
    for (auto& kept : keptForStore)
    {
        const int tags = kept.tags & storeTags;
        if ((tags & TransferEngine::storesScene) != 0)
        {
            // Where the controller stands comes from the request; the scene is what it stored.
            commitSceneToSynced (kept.image, synced, kept.scene, kept.withSceneNumber);
            commitScene (heldAtSceneStore, ConfigImage(), kept.scene);
        }
        // Every page's store command is the same one, and it stores all the parameters.
        if ((tags & (TransferEngine::storesScene | TransferEngine::storesGlobals | TransferEngine::storesRepeat)) != 0)
            commitParameters (heldAtStoreCommand, ConfigImage());
        for (int k = 0; k < 4; ++k)
            if ((tags & (TransferEngine::storesCurve0 << k)) != 0)
                copyCurveTable (kept.image, synced, k);
        kept.tags &= ~tags;
    }
    keptForStore.erase (std::remove_if (keptForStore.begin(), keptForStore.end(), [] (const KeptForStore& k) { return k.tags == 0; }),
                        keptForStore.end());
}

void MsgProcessingCenter::commitStored (const ImageBytes& stored, const ImageBytes& edited, const std::vector<ByteRange>& ranges)
{
    auto& synced = SyncedImage();
    const auto mask = carriedBits (stored, edited);
    for (const auto& range : ranges)
        for (int o = range.offset; o < range.offset + range.count; ++o)
        {
            const auto i = (std::size_t) o;
            synced[i] = ((stored[i] ^ edited[i]) & mask[i]) == 0 ? edited[i] : stored[i];
        }
}

void MsgProcessingCenter::commitParameters (const ImageBytes& stored, const ImageBytes& edited)
{
    commitStored (stored, edited, { globalSettings, repeatFields, ByteRange { pedalOffset, padRecordSize } });
}

bool MsgProcessingCenter::sameParameters (const ImageBytes& a, const ImageBytes& b)
{
    const auto mask = carriedBits (a, b);
    for (const auto& range : { globalSettings, repeatFields })
        for (int o = range.offset; o < range.offset + range.count; ++o)
            if (((a[(std::size_t) o] ^ b[(std::size_t) o]) & mask[(std::size_t) o]) != 0)
                return false;
    return true;
}

void MsgProcessingCenter::commitScene (const ImageBytes& stored, const ImageBytes& edited, int scene)
{
    commitStored (stored, edited, sceneStoreRanges (scene));
}

#pragma once

#include "model/ConfigImage.h"
#include "model/EditHistory.h"
#include "model/SceneRecords.h"

#include "device/Protocol.h"

#include <vector>

// What more than one of the files of MsgProcessingCenter uses: the pause before the boot loader,
// the sub-commands the link sends itself, and what a scene's store stores.
namespace vemo
{
namespace linkshared
{
constexpr int bootPauseTicks = 50;

using proto::encoderBankSubCommand;
using proto::padBankSubCommand;
using proto::sceneSelectSubCommand;

// What a scene's store stores: the scene's bytes and the pedal.
inline std::vector<ByteRange> sceneStoreRanges (int scene)
{
    auto ranges = sceneByteRanges (scene);
    ranges.push_back ({ pedalOffset, padRecordSize });
    return ranges;
}
} // namespace linkshared
} // namespace vemo

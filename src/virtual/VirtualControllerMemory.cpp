// The virtual controller's memories as tests and tools reach them: working and stored settings,
// .vemo files, the modes, and the two program images with the versions it reports.
#include "virtual/VirtualController.h"

#include "virtual/ControllerFile.h"

namespace vemo
{
namespace fw = controllerfirmware;

ControllerSettings VirtualController::settings (Memory which) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return which == Memory::working ? working : stored;
}

void VirtualController::setSettings (Memory which, const ControllerSettings& s)
{
    const std::lock_guard<std::mutex> lock (mutex);
    (which == Memory::working ? working : stored) = s;
}

bool VirtualController::loadFile (const juce::File& file, juce::String& error)
{
    // The file is read before the mutex is taken, so disk access does not hold up message
    // delivery. A failed load returns here with both memories untouched.
    const auto loaded = loadSettingsFile (file, error);
    if (! loaded)
        return false;
    const std::lock_guard<std::mutex> lock (mutex);
    // Both memories get the same settings, so nothing differs between working and stored after a
    // load.
    working = stored = *loaded;
    return true;
}

bool VirtualController::saveFile (const juce::File& file, Memory which, juce::String& error) const
{
    // settings() locks the mutex itself and returns a copy. Locking here as well would deadlock,
    // since std::mutex is not recursive; this way the file is also written without the lock.
    return saveSettingsFile (file, settings (which), error);
}

int VirtualController::editMode() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return editModeValue;
}

int VirtualController::monitorMode() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return monitorModeValue;
}

fw::Image VirtualController::firmwareImage() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return mainImage;
}

fw::Image VirtualController::bootLoaderImage() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return bootImage;
}

void VirtualController::setFirmwareImage (const fw::Image& image)
{
    const std::lock_guard<std::mutex> lock (mutex);
    mainImage = image;
    // A short image is filled up with 0xFF and a long one is cut, so the image has exactly
    // mainSize bytes afterwards.
    mainImage.resize ((size_t) fw::mainSize, 0xFF);
}

void VirtualController::setBootLoaderImage (const fw::Image& image)
{
    const std::lock_guard<std::mutex> lock (mutex);
    bootImage = image;
    bootImage.resize ((size_t) fw::bootLoaderSize, 0xFF);
}

VirtualController::Version VirtualController::reportedFirmwareVersion() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // The running version is kept apart from the image: setFirmwareImage() replaces the bytes
    // without changing what is reported here.
    return runningFirmware;
}

VirtualController::Version VirtualController::reportedBootLoaderVersion() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return runningBootLoader;
}
} // namespace vemo

#pragma once

#include <array>
#include <cstdint>

namespace vemo
{
constexpr int imageSize = 39154;
// Bytes from here on (pedal type, current scene, page state) never count as unsaved changes.
constexpr int comparedSize = 39144;

constexpr int headerOffset = 0;
// The stored global settings, from Global Channel up to the repeat fields (pad tables included).
constexpr int globalSettingsOffset = 8;
constexpr int padTablesOffset = 20;
constexpr int repeatFieldsOffset = 276;
constexpr int curvesOffset = 284;
constexpr int curveSize = 256;
constexpr int sceneControl66Offset = 1308;
constexpr int sceneControl67Offset = 1356;
constexpr int scenesOffset = 1404;
constexpr int sceneSize = 786;
constexpr int sceneCount = 48;
constexpr int pedalOffset = 39132;
constexpr int pedalTypeOffset = 39144;
constexpr int currentSceneOffset = 39145;
constexpr int padBankOffset = 39146;
constexpr int encoderBankOffset = 39147;
constexpr int selectedPadOffset = 39148;
constexpr int allPadsOffset = 39149;
constexpr int assignSelectedControlOffset = 39150;
constexpr int assignSyncOffset = 39151;
constexpr int assignShownSceneOffset = 39152;
constexpr int assignShownSceneBankOffset = 39153;

constexpr std::array<std::uint8_t, 6> imageHeader { 0xF0, 0x00, 0x20, 0x54, 0x30, 0xF7 };

using ImageBytes = std::array<std::uint8_t, imageSize>;

// The initial content of both images: header, "Sync" switched on, zeros elsewhere.
void resetImage (ImageBytes& image);

// The two process-wide images: what is being edited, and what the controller last held.
ImageBytes& ConfigImage();
ImageBytes& SyncedImage();

// Index 0..24 (only the low 8 bits count); 13..16 and unknown indexes have no field.
int getGlobalField (const ImageBytes& image, int index);
void setGlobalField (ImageBytes& image, int index, int value);
int getGlobalField (int index);
void setGlobalField (int index, int value);

// The image offset of a global field, or -1 for indexes without a byte of their own.
int globalFieldOffset (int index);

bool hasUnsavedChanges (const ImageBytes& edited, const ImageBytes& synced);
bool hasUnsavedChanges();

// Values that differ between the image and the wire.
namespace wire
{
int channelToWire (int stored);
int channelFromWire (int wireValue);
int octaveToWire (int stored);
int octaveFromWire (int wireValue);
int sceneToWire (int stored);
int sceneFromWire (int wireValue);
int swingToWire (int stored);
int swingFromWire (int wireValue);
std::uint8_t high7 (int value14);
std::uint8_t low7 (int value14);
int join14 (int high, int low);
} // namespace wire
} // namespace vemo

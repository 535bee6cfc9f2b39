#pragma once

#include "model/ConfigImage.h"
#include "model/EditHistory.h"

#include <cstdint>

namespace vemo
{
constexpr int padsPerScene = 48;
constexpr int encodersPerScene = 18;
constexpr int padRecordSize = 13;
constexpr int encoderRecordSize = 9;
constexpr int encodersInScene = 624; // offset of encoder 0 inside a scene record
constexpr int padTypeByte = 12;
constexpr int encoderTypeByte = 8;
// The block index that stands for the record's message-type byte.
constexpr int typeBlock = 4;

enum PadMessageType
{
    padNote = 0,
    padMidiCc = 1,
    padProgramChange = 2,
    padMmc = 3
};
enum EncoderMessageType
{
    encoderMidiCc = 0,
    encoderPitch = 1,
    encoderProgram = 2,
    encoderAftertouch = 3
};
enum ProgramChangeMode
{
    pcWithoutBank = 0,
    pcWithBank = 1,
    pcInc = 2,
    pcDec = 3
};

// Start of a record in the image; -1 when scene, pad or encoder is out of range.
int padRecordOffset (int scene, int pad);
int encoderRecordOffset (int scene, int encoder);

// Block 0..3 addresses byte (block start + index) of the record, block 4 its type byte
// (index ignored). Other blocks: the getter returns the block number, the setter writes nothing.
// Only the low 8 bits of every argument count. An address outside the record (scene, control
// or index out of range) reads 0 and writes nothing.
int getPadField (const ImageBytes& image, int scene, int pad, int block, int index);
void setPadField (ImageBytes& image, int scene, int pad, int block, int index, int value);
int getEncoderField (const ImageBytes& image, int scene, int encoder, int block, int index);
void setEncoderField (ImageBytes& image, int scene, int encoder, int block, int index, int value);
int getPedalField (const ImageBytes& image, int block, int index);
void setPedalField (ImageBytes& image, int block, int index, int value);

int getPadField (int scene, int pad, int block, int index);
void setPadField (int scene, int pad, int block, int index, int value);
int getEncoderField (int scene, int encoder, int block, int index);
void setEncoderField (int scene, int encoder, int block, int index, int value);
int getPedalField (int block, int index);
void setPedalField (int block, int index, int value);

// Encoder byte 0 packs the channel (bits 0..4) and the CC mode (bits 5..6); bit 7 is carried along.
int encoderChannel (int packed);
int encoderMode (int packed);
std::uint8_t withEncoderChannel (int packed, int channel);
std::uint8_t withEncoderMode (int packed, int mode);

// Marks one scene as saved: copies its bytes, the pedal record and the pad and encoder banks
// (and the current scene when withSceneNumber is set) from the edited image into the synced one.
void commitSceneToSynced (const ImageBytes& edited, ImageBytes& synced, int scene, bool withSceneNumber);
void commitSceneToSynced (int scene, bool withSceneNumber);

// The assignment page's undo (step -1) and redo (step +1): moves the cursor, then copies the
// scene, the pedal record and the page state bytes from the snapshot into the image. Returns false
// and changes nothing when the step would leave 0..top or the scene is out of range.
// A scene's own bytes: its aftertouch and note toggle, and its records.
std::vector<ByteRange> sceneByteRanges (int scene);
bool restoreSceneFromHistory (EditHistory& history, int scene, int step, ImageBytes& image);
bool restoreSceneFromHistory (EditHistory& history, int scene, int step);
} // namespace vemo

#!/usr/bin/env python3
"""make-firmware.py [OUTPUT_FILE]

Writes the main firmware image stored in the editor and offered by "Have A New Update":
51032 bytes, signature 98 76 54 32 at 50688, version 1.54 (major 01, BCD minor 54) after it.
The program bytes are our own: a short tag, then a fixed pseudo-random stream, so the same run
gives the same bytes. The result is committed as resources/firmware/EmbeddedFirmware.bin; run this
again after changing the version or the layout.
"""
import os
import sys

SIZE = 51032
SIGNATURE_OFFSET = 50688
SIGNATURE = bytes([0x98, 0x76, 0x54, 0x32])
VERSION = bytes([0x01, 0x54])
TAG = b"Vemo Editor stored firmware image V1.54\x00"


def program_bytes(count, seed=0x56454D4F):
    """xorshift32, low byte of each step."""
    state = seed
    out = bytearray()
    for _ in range(count):
        state ^= (state << 13) & 0xFFFFFFFF
        state ^= state >> 17
        state ^= (state << 5) & 0xFFFFFFFF
        out.append(state & 0xFF)
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "firmware", "EmbeddedFirmware.bin")
    image = program_bytes(SIZE)
    image[0:len(TAG)] = TAG
    image[SIGNATURE_OFFSET:SIGNATURE_OFFSET + 4] = SIGNATURE
    image[SIGNATURE_OFFSET + 4:SIGNATURE_OFFSET + 6] = VERSION
    assert len(image) == SIZE
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "wb") as f:
        f.write(image)


if __name__ == "__main__":
    main()

/*
 * Converts between spaced hexadecimal text and bytes and supplies a reset image, so that a device
 * test can write its input and its expected output in one notation.
 */
#pragma once

#include "device/Protocol.h"

#include <sstream>
#include <string>
#include <vector>

namespace vemo::test
{
using Bytes = std::vector<std::uint8_t>;

// "F0 00 20 54" -> bytes.
inline Bytes hex (const std::string& text)
{
    Bytes out;
    std::istringstream in (text);
    std::string token;
    // std::stoul throws on a token that does not start with a number, which ends the test at the
    // bad text.
    while (in >> token)
        out.push_back ((std::uint8_t) std::stoul (token, nullptr, 16));
    return out;
}

inline std::string toHex (const std::uint8_t* data, std::size_t size)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < size; ++i)
    {
        if (i > 0)
            s += ' ';
        s += digits[data[i] >> 4];
        s += digits[data[i] & 15];
    }
    return s;
}

inline std::string toHex (const Bytes& b) { return toHex (b.data(), b.size()); }
inline std::string toHex (const SysexMessage& m) { return toHex (m.data(), (std::size_t) m.size); }

inline ImageBytes freshImage()
{
    ImageBytes image;
    resetImage (image);
    return image;
}
} // namespace vemo::test

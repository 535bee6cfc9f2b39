#include "virtual/ControllerSettings.h"

#include <algorithm>
#include <cmath>

namespace vemo
{
namespace
{
// Per-pad response values: the factory value of each kind, spread a little per pad the way
// calibration leaves real pads, and kept inside the factory range.
struct ResponseKind
{
    int first, step, low, high;
};
constexpr ResponseKind responseKinds[4] = {
    { 55, 3, 50, 250 },   // pad threshold
    { 380, 5, 210, 650 }, // pad headroom
    { 190, 2, 170, 350 }, // aftertouch threshold
    { 540, 4, 410, 690 }, // aftertouch headroom
};

PadWireRecord noteRecord (int channel, int note)
{
    return { 0, { (std::uint8_t) note, (std::uint8_t) channel, 0, 0, 0, 0 } };
}

PadWireRecord ccRecord (int channel, int controller, int relative)
{
    return { 1, { (std::uint8_t) controller, (std::uint8_t) channel, 0, 0, 0, (std::uint8_t) relative } };
}

// Wire order of a program change block: program, channel, bank LSB, bank MSB, mode.
PadWireRecord programRecord (int channel, int program, int mode)
{
    return { 2, { (std::uint8_t) program, (std::uint8_t) channel, 0, 0, (std::uint8_t) mode, 0 } };
}

PadWireRecord mmcRecord (int channel, int command)
{
    return { 3, { (std::uint8_t) command, (std::uint8_t) channel, 0, 0, 0, 0 } };
}

SceneSettings factoryScene (int s)
{
    SceneSettings scene;
    // Banks 1 and 2 play notes; bank 3 mixes notes with utility pads (CC, programs, transport).
    for (int n = 0; n < SceneSettings::padCount; ++n)
    {
        const int note = 36 + (s * 4 + n) % 84;
        if (n < 40)
            scene.pads[(size_t) n] = noteRecord (0, note);
        else if (n < 44)
            scene.pads[(size_t) n] = ccRecord (0, 20 + (n - 40), (n - 40) % 2);
        else if (n < 46)
            scene.pads[(size_t) n] = programRecord (0, (s + n - 44) % 128, n == 44 ? 2 : 3);
        else
            scene.pads[(size_t) n] = mmcRecord (0, n == 46 ? 2 : 1); // play, stop
    }

    constexpr std::uint8_t encoderControllers[12] = { 70, 71, 72, 73, 74, 75, 16, 17, 18, 19, 80, 81 };
    for (int e = 0; e < SceneSettings::encoderCount; ++e)
    {
        auto& enc = scene.encoders[(size_t) e];
        if (e < 12)
            enc = { 4, { encoderControllers[e], 0 } };
        else if (e == 12)
            enc = { 5, { 0, 0 } }; // pitch
        else if (e == 13)
            enc = { 6, { 0, 0 } }; // program
        else if (e == 14)
            enc = { 7, { 0, 0 } }; // aftertouch
        else
        {
            constexpr std::uint8_t effectControllers[3] = { 91, 93, 7 };
            // Relative (two's complement) mode in bits 5..6 of the channel byte.
            enc = { 4, { effectControllers[e - 15], (std::uint8_t) (1 << 5) } };
        }
    }
    scene.aftertouchMode = (std::uint8_t) (s % 3);
    scene.noteToggle = 0;
    return scene;
}
} // namespace

int ControllerSettings::currentScene() const
{
    const int wireValue = params[subcommand::currentScene];
    return wireValue >= 1 && wireValue <= sceneCount ? wireValue - 1 : 0;
}

bool ControllerSettings::operator== (const ControllerSettings& o) const
{
    return params == o.params && padEntries == o.padEntries && retriggerTime == o.retriggerTime && repeatMode == o.repeatMode && bankMode == o.bankMode && sceneBank == o.sceneBank && pedal == o.pedal && scenes == o.scenes && curves == o.curves;
}

std::array<std::array<std::uint8_t, 256>, 4> factoryCurves()
{
    std::array<std::array<std::uint8_t, 256>, 4> curves {};
    for (int r = 0; r < 256; ++r)
    {
        // A small raw measurement is a hard hit: input position e = 255 - r.
        const double x = (255 - r) / 255.0;
        const double shapes[4] = {
            x,                       // linear
            std::sqrt (x),           // soft: loud early
            x * x,                   // hard: needs a firm hit
            x * x * (3.0 - 2.0 * x), // s-curve: gentle at both ends
        };
        for (int k = 0; k < 4; ++k)
            curves[(size_t) k][(size_t) r] = (std::uint8_t) std::clamp ((int) std::lround (1.0 + 126.0 * shapes[k]), 1, 127);
    }
    return curves;
}

ControllerSettings factorySettings()
{
    ControllerSettings s;
    auto& p = s.params;
    p[subcommand::channel] = 1;
    p[subcommand::octave] = 36;    // octave index 3: no shift
    p[subcommand::transpose] = 12; // no transpose
    p[4] = 0;                      // program number
    p[5] = 0;
    p[6] = 0;
    p[subcommand::velocityMode] = 0;
    p[subcommand::currentScene] = 1;
    p[subcommand::padBank] = 0;
    p[subcommand::encoderBank] = 0;
    p[11] = 0; // repeat off
    p[12] = 0; // internal clock
    p[subcommand::repeatTempoHigh] = 0;
    p[subcommand::repeatTempoLow] = 120;
    p[15] = 4; // 1/16
    p[subcommand::swing] = 50;
    p[17] = 50; // gate
    p[18] = 40; // aftertouch delay, 400 ms
    p[subcommand::fixedVelocity1] = 127;
    p[20] = 100;
    p[21] = 64;

    for (int t = 0; t < 4; ++t)
        for (int pad = 0; pad < 16; ++pad)
        {
            const auto& kind = responseKinds[t];
            const int value = std::clamp (kind.first + kind.step * pad, kind.low, kind.high);
            s.padEntries[(size_t) (16 * t + pad)] = { (std::uint8_t) (value / 128), (std::uint8_t) (value % 128),
                                                      (std::uint8_t) (value / 128), (std::uint8_t) (value % 128) };
        }
    s.retriggerTime = 20;
    s.repeatMode = 0;
    s.pedal = ccRecord (0, 64, 0); // sustain
    for (int scene = 0; scene < ControllerSettings::sceneCount; ++scene)
        s.scenes[(size_t) scene] = factoryScene (scene);
    s.curves = factoryCurves();
    return s;
}

int curveVelocity (const ControllerSettings& settings, int curve, int raw)
{
    const auto& table = settings.curves[(size_t) std::clamp (curve, 0, 3)];
    return std::max (1, (int) table[(size_t) std::clamp (raw, 0, 255)]);
}
} // namespace vemo

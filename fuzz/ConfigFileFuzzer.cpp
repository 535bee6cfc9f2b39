// libFuzzer target for the configuration file reader and what reads its result: show and diff.
// Each input is written to a file and loaded over a known image. Build and run with
// scripts/fuzz-config.sh (clang, address and undefined-behaviour sanitizers, juce_core only).
#include "model/ConfigFields.h"
#include "ConfigReport.h"
#include "model/CarriedBytes.h"
#include "model/ConfigFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace vemo;
using namespace vemo::cli;

namespace
{
juce::File scratch;
ImageBytes before;

void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// An image that no file byte is likely to match everywhere: every byte differs from its
// neighbours, and every pad, encoder and the pedal has some message type.
ImageBytes knownImage()
{
    ImageBytes image;
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = (std::uint8_t) ((i * 37 + 11) % 253);
    std::copy (imageHeader.begin(), imageHeader.end(), image.begin());
    return image;
}

// Show and diff go through every field of the configuration, which under the sanitizers costs
// thousands of reads: they check the first input, and later ones only while they have taken
// at most a third of the time, so that the reader itself still sees most of the inputs.
using Clock = std::chrono::steady_clock;
Clock::time_point nextDeepCheck;

bool deepCheckDue() { return Clock::now() >= nextDeepCheck; }

void deepCheckDone (Clock::time_point started)
{
    const auto now = Clock::now();
    nextDeepCheck = now + 2 * (now - started);
}

bool writeScratch (const std::uint8_t* data, std::size_t size)
{
    const int fd = ::open (scratch.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < size)
    {
        const auto n = ::write (fd, data + done, size - done);
        if (n <= 0)
            break;
        done += (std::size_t) n;
    }
    return ::close (fd) == 0 && done == size;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Memory-backed where there is such a folder: every input is written and read once.
    char folder[] = "/dev/shm/vemo-config-fuzz-XXXXXX";
    char fallback[] = "/tmp/vemo-config-fuzz-XXXXXX";
    const char* made = ::mkdtemp (folder);
    if (made == nullptr)
        made = ::mkdtemp (fallback);
    require (made != nullptr, "a scratch folder");
    scratch = juce::File (made).getChildFile ("input.vemo");
    std::atexit ([] { scratch.getParentDirectory().deleteRecursively(); });
    before = knownImage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    require (writeScratch (data, size), "the input written to its file");

    auto image = before;
    FileReport report;
    const auto outcome = readConfigFile (scratch, image, &report);

    const bool signed_ = size >= imageHeader.size() && std::equal (imageHeader.begin(), imageHeader.end(), data);
    const auto expected = ! signed_ ? FileOutcome::notCorrect : size > (std::size_t) imageSize ? FileOutcome::tooLong
                                                                                               : FileOutcome::loaded;
    require (outcome == expected, "the outcome follows the signature and the length");
    require (report.bytesRead == (int) std::min (size, (std::size_t) imageSize), "the bytes read are counted");

    if (outcome != FileOutcome::loaded)
    {
        require (image == before, "a rejected file leaves the image untouched");
        return 0;
    }
    require (std::equal (data, data + size, image.begin()), "the image holds exactly the file's bytes");
    require (std::equal (before.begin() + (std::ptrdiff_t) size, before.end(), image.begin() + (std::ptrdiff_t) size),
             "a short file leaves the rest of the image unchanged");

    if (! deepCheckDue())
        return 0;
    const auto deepStarted = Clock::now();
    const bool carriedEqual = carriedBytesEqual (before, image);
    require (carriedEqual == carriedDifferences (before, image).empty(), "carried differences agree");

    // What the reader accepts, show and diff handle: whatever the bytes, types and codes.
    require (showText (image, "fuzz").isNotEmpty(), "show gives text");
    require (showJson (image, "fuzz").isObject(), "show gives JSON");

    const auto changes = compareImages (before, image);
    require (std::equal (data, data + size, before.begin()) == changes.empty(), "diff names a change exactly when a byte changed");
    const bool noneUsed = std::none_of (changes.begin(), changes.end(), [] (const FieldChange& c) { return c.used; });
    require (noneUsed == carriedEqual, "diff's used changes agree with the carried bytes");
    for (bool all : { false, true })
    {
        require (diffText (changes, all).isEmpty() == changes.empty(), "diff text");
        const auto json = diffJson (changes, all);
        require ((bool) json["equal"] == (shownCount (changes, all) == 0), "diff JSON says equal when nothing is shown");
        require (json["differences"].size() == shownCount (changes, all), "diff JSON lists what is shown");
    }
    require (compareImages (image, image).empty(), "an image equals itself");
    deepCheckDone (deepStarted);
    return 0;
}

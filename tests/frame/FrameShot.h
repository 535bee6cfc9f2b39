#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vemo::frametest
{
// Saves what a component shows as a PNG in the build folder's screenshots, for a person to look at.
inline void saveFrameShot (juce::Component& c, const juce::String& name)
{
    const auto folder = juce::File (VEMO_SCREENSHOT_DIR);
    folder.createDirectory();
    auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat png;
    EXPECT_TRUE (png.writeImageToStream (c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f), out));
}
} // namespace vemo::frametest

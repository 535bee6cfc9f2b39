#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Message manager for timers and posted messages; no window is ever put on a screen.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

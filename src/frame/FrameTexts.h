/*
 * Fixed wording for the frame's messages, as inline constants so all source files including it
 * share one object per string.
 */
#pragma once

#include <juce_core/juce_core.h>

// What the frame's status line says.
namespace vemo::frametext
{
inline const juce::String connect ("Please connect your Vemo.");
// coverPages, on uncovering, hides the status only while it still equals this text, so a later
// message stays.
inline const juce::String loading ("Loading...");
inline const juce::String reprogramQuestion ("The Vemo will be reprogrammed, are you sure?");
inline const juce::String programming ("Program and verify...Please don't turn off power.");
inline const juce::String programmed ("Programming is finished.Please turn on your Vemo again.");
inline const juce::String programFailed ("Programming fails.Please turn on your Vemo and try again.");
inline const juce::String timeOut ("Time out! Please reconnect your Vemo!");
// Goes into a warning box, not the status line.
inline const juce::String busy ("Vemo USB is busy, APP must be closed! Please check it.");
} // namespace vemo::frametext

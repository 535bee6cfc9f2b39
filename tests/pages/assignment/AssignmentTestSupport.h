#pragma once

#include <gtest/gtest.h>

#include "pages/shared/QuitQuestionShowing.h"
#include "device/CustomMessage.h"
#include "model/ConfigImage.h"
#include "model/SceneRecords.h"
#include "pages/assignment/tab2.h"
#include "pages/shared/PageTestSupport.h"

#include <memory>
#include <vector>

namespace vemo::assignmenttest
{
using pagetest::drain;
using pagetest::Post;

// Stands in for the page frame: records every request the page posts.
class Recorder : public pagetest::RecordingTarget
{
public:
    Recorder() : RecordingTarget (true) {}
};

inline int padByte (int scene, int pad, int k) { return scenesOffset + 786 * scene + 13 * pad + k; }
inline int encoderByte (int scene, int encoder, int k) { return scenesOffset + 786 * scene + 624 + 9 * encoder + k; }
inline int pedalByte (int k) { return 39132 + k; }

// A page on a blank image, its start-up handling done, its timer stopped so that tests tick it.
class PageTest : public ::testing::Test
{
protected:
    PageTest()
    {
        resetImage (ConfigImage());
        resetImage (SyncedImage());
        quitQuestionShowing = 0;
    }

    ~PageTest() override
    {
        page.reset();
        drain();
        quitQuestionShowing = 0;
    }

    // Builds the page now, for tests that prepare the images first.
    void makePage()
    {
        page = std::make_unique<tab2> (&recorder);
        page->stopTimer();
        page->setVisible (true);
        drain();
        recorder.posts.clear();
    }

    void SetUp() override { makePage(); }

    void click (juce::Button& b)
    {
        b.triggerClick();
        drain();
    }

    void choose (juce::ComboBox& list, int entry)
    {
        list.setSelectedItemIndex (entry, juce::sendNotificationSync);
        drain();
    }

    void tick (int n = 1)
    {
        for (int i = 0; i < n; ++i)
            page->timerCallback();
        drain();
    }

    void event (int code, int a = 0)
    {
        page->postMessage (new CCustomMessage (code, a, 0, 0));
        drain();
    }

    static std::uint8_t& at (int offset) { return ConfigImage()[(size_t) offset]; }

    Recorder recorder;
    std::unique_ptr<tab2> page;
};
} // namespace vemo::assignmenttest

#pragma once

#include <gtest/gtest.h>

#include "app/QuitProcedure.h"
#include "device/CustomMessage.h"
#include "model/ConfigImage.h"
#include "model/SceneRecords.h"
#include "pages/assignment/tab2.h"

#include <memory>
#include <ostream>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vemo::assignmenttest
{
// Handles every posted message, including those posted while handling; bounded.
inline void drain()
{
    for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

struct Post
{
    int code, a, b, c;
    bool operator== (const Post& o) const { return code == o.code && a == o.a && b == o.b && c == o.c; }
};

inline std::ostream& operator<< (std::ostream& os, const Post& p)
{
    return os << p.code << " (" << p.a << ", " << p.b << ", " << p.c << ")";
}

// Stands in for the page frame: records every request the page posts.
class Recorder : public juce::MessageListener
{
public:
    void handleMessage (const juce::Message& m) override
    {
        if (auto* c = dynamic_cast<const CCustomMessage*> (&m))
            posts.push_back ({ c->code, c->p1, c->p2, c->p3 });
    }
    std::vector<Post> take()
    {
        drain();
        auto result = posts;
        posts.clear();
        return result;
    }
    std::vector<Post> posts;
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

/*
 * Builds the six tab pages one at a time, without the main window, and checks size, class and the
 * messages that one paint posts. A table pairs a factory for a page with the messages it must
 * post, and a recording listener in the frame's place turns them into comparable values. Delivery
 * goes through the message queue, so the test drains it before it clears the record and again
 * after the paint.
 */
#include "FrameTestSupport.h"

#include <functional>
#include <typeinfo>

namespace vemo::frametest
{
namespace
{
namespace request = vemo::pagerequest;

struct Posted
{
    int code, p1, p2, p3;
    bool operator== (const Posted& o) const { return code == o.code && p1 == o.p1 && p2 == o.p2 && p3 == o.p3; }
};

std::ostream& operator<< (std::ostream& os, const Posted& m)
{
    return os << m.code << " (" << m.p1 << ", " << m.p2 << ", " << m.p3 << ")";
}

class RecordingFrame : public juce::MessageListener
{
public:
    // Messages of another type fail the cast and are not recorded.
    void handleMessage (const juce::Message& m) override
    {
        if (auto* c = dynamic_cast<const CCustomMessage*> (&m))
            received.push_back ({ c->code, c->p1, c->p2, c->p3 });
    }
    std::vector<Posted> received;
};

struct PageCase
{
    const char* className;
    std::function<std::unique_ptr<juce::Component> (juce::MessageListener*)> make;
    int width, height;
    // Compared as a whole vector, so order counts: tab5 must post firmwareKind before pageShown.
    std::vector<Posted> postedByPaint; // which monitor the page wants while it is shown
};

template <typename Page>
std::function<std::unique_ptr<juce::Component> (juce::MessageListener*)> maker()
{
    return [] (juce::MessageListener* frame) { return std::make_unique<Page> (frame); };
}

TEST (Pages, EachHasItsSizeAndTellsTheFrameAsItIsPainted)
{
    const PageCase cases[] = {
        { "tab0", maker<tab0>(), 1000, 700, { { request::pageShown, 1, 0, 0 } } },
        { "tab1", maker<tab1>(), 1000, 700, { { request::pageShown, 0, 0, 0 } } }, // its own velocity monitor
        { "tab2", maker<tab2>(), 1000, 700, {} },
        { "tab3", maker<tab3>(), 1000, 700, { { request::pageShown, 1, 0, 0 } } },
        { "tab4", maker<tab4>(), 1000, 700, { { request::pageShown, 1, 0, 0 } } },
        { "tab5", maker<tab5>(), 1000, 650, { { request::firmwareKind, 0, 0, 0 }, { request::pageShown, 1, 0, 0 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.className);
        RecordingFrame frame;
        auto page = c.make (&frame);
        EXPECT_EQ (page->getWidth(), c.width);
        EXPECT_EQ (page->getHeight(), c.height);
        // The text of typeid names depends on the compiler, for example "4tab0" or "class tab0",
        // so the check looks at the ending alone.
        EXPECT_TRUE (juce::String (typeid (*page).name()).endsWith (c.className));

        // What a page posts as it starts up (a first selection, say) is not what it paints.
        drain();
        frame.received.clear();
        // The last argument clears the image to transparent, so an opaque pixel below can come
        // from the paint alone.
        juce::Image image (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (image);
            page->paint (g);
        }
        drain();
        EXPECT_EQ (frame.received, c.postedByPaint);
        // The background covers the whole page, so the tab set's coral never shows through.
        EXPECT_TRUE (image.getPixelAt (c.width / 2, c.height / 2).isOpaque());
        EXPECT_TRUE (image.getPixelAt (0, c.height - 1).isOpaque());
    }
}
} // namespace
} // namespace vemo::frametest

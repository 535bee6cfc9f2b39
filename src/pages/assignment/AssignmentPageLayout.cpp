// Where the page's controls sit at any size (the tiles come from AssignmentLayout), and what the
// page paints itself: the editor's panel and the bank captions.
#include "pages/assignment/tab2.h"

#include "pages/PageBackground.h"
#include "pages/assignment/AssignmentLayout.h"
#include "ui/KeyboardAccess.h"

using namespace vemo;
namespace layout = vemo::assignmentlayout;

namespace
{
// Design rectangles of the editor column and the scene, bank and switch group.
const juce::Rectangle<int> titleArea { 530, 4, 450, 62 };
// Rows are 26 high and 34 apart. Row 5, the last one used, runs from 244 to 270 and so still lies
// on the panel that paint() draws down to 274.
juce::Rectangle<int> captionRow (int row) { return { 530, 74 + 34 * row, 156, 26 }; }
// Has the same top and height as captionRow, so a caption and its list line up.
juce::Rectangle<int> listRow (int row) { return { 690, 74 + 34 * row, 290, 26 }; }
const juce::Rectangle<int> sceneGroupArea { 530, 282, 460, 150 };
const juce::Rectangle<int> sceneListArea { 546, 306, 190, 28 };
const juce::Rectangle<int> saveArea { 752, 306, 222, 28 };
const juce::Rectangle<int> undoArea { 546, 344, 92, 28 };
const juce::Rectangle<int> redoArea { 644, 344, 92, 28 };
const juce::Rectangle<int> syncArea { 752, 344, 110, 28 };
const juce::Rectangle<int> noteToggleArea { 546, 384, 130, 28 };
const juce::Rectangle<int> aftertouchSwitchArea { 752, 344, 110, 28 };
const juce::Rectangle<int> aftertouchCaptionArea { 690, 384, 90, 28 };
const juce::Rectangle<int> aftertouchListArea { 780, 384, 194, 28 };
// Pad bank, encoder ("CTRL") bank and scene bank.
const juce::Rectangle<int> bankIndicatorArea[3] = { { 546, 470, 110, 42 }, { 700, 470, 110, 42 }, { 854, 470, 110, 42 } };
// Indexed like bankIndicatorArea and bankCaptions, each caption 24 above its indicator. paint()
// relies on the order: 0 is the pad bank and 2 the scene bank.
const juce::Rectangle<int> bankCaptionDesign[3] = { { 546, 446, 130, 22 }, { 700, 446, 130, 22 }, { 854, 446, 130, 22 } };
const char* const bankCaptions[3] = { "PAD BANK", "CTRL BANK", "SCENE BANK" };
const juce::Rectangle<int> bankModeArea { 546, 528, 44, 28 };
const juce::Rectangle<int> clipboardArea { 546, 566, 440, 24 };
const juce::Rectangle<int> bankModeHintArea { 594, 528, 380, 28 };
const juce::Rectangle<int> pedalCaptionArea { 140, 506, 200, 24 };
const juce::Rectangle<int> pedalNoteArea { 140, 532, 380, 24 };
} // namespace

// The index must be 0 to 2. The result follows the page's current size, so it is not worth keeping
// across a resize.
juce::Rectangle<int> tab2::bankCaptionArea (int which) const
{
    return layout::scaled (bankCaptionDesign[which], getWidth(), getHeight());
}

// Later drawing covers earlier drawing, so the background comes first, then the panel, then the
// texts.
void tab2::paint (juce::Graphics& g)
{
    paintPageBackground (g, *this);

    // Fonts and the corner radius follow the width alone, while rectangles stretch on both axes.
    // On a page 1500 wide the scale is 1.5 and the 15-point captions become 22.5.
    const float scale = getWidth() / (float) layout::designWidth;
    // A quiet panel behind the editor, so that it reads as one piece beside the pads.
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.fillRoundedRectangle (layout::scaled ({ 522, 2, 470, 272 }, getWidth(), getHeight()).toFloat(), 8.0f * scale);

    // The marked caption and the hint text both depend on this switch, so the page has to be
    // repainted when it changes.
    const bool sceneBankMode = bankMode->getToggleState();
    g.setFont (juce::Font (15.0f * scale, juce::Font::bold));
    for (int k = 0; k < 3; ++k)
    {
        // The bank that the controller's bank button moves is marked in coral.
        const bool moved = (k == 0 && ! sceneBankMode) || (k == 2 && sceneBankMode);
        g.setColour (moved ? juce::Colour (0xFFC2461C) : juce::Colours::black);
        g.drawText (bankCaptions[k], bankCaptionArea (k), juce::Justification::centredLeft, false);
    }
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (14.0f * scale));
    g.drawText (sceneBankMode ? "Bank button switches the SCENE BANK" : "Bank button switches the PAD BANK",
                layout::scaled (bankModeHintArea, getWidth(), getHeight()), juce::Justification::centredLeft, true);
}

// Every control is dereferenced here, so all of them must exist before the page is first given a
// size. Each position is computed from the design rectangle and not from the previous bounds, so
// rounding does not build up over many resizes.
void tab2::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const float scale = w / (float) layout::designWidth;
    auto place = [w, h] (juce::Component& c, juce::Rectangle<int> design) { c.setBounds (layout::scaled (design, w, h)); };

    const juce::Font infoFont (10.0f * scale);
    // Pictures are numbered through all controls: 0 to 15 for the pads, 16 to 21 for the encoders
    // and 22 for the pedal. showMenuFor passes the same numbers to clickPicture.
    for (int i = 0; i < 16; ++i)
    {
        const auto tile = layout::padTile (i);
        place (*padButtons[(size_t) i], tile);
        place (*controlPictures[(size_t) i], layout::pictureIn (tile, 40));
        // The info text gets the tile less 4 at the left and right and 3 at the top and bottom,
        // 110 by 88 on a pad, and so overlaps the picture's corner.
        place (*padInfos[(size_t) i], tile.reduced (4, 3));
        padInfos[(size_t) i]->setFont (infoFont);
    }
    for (int i = 0; i < 6; ++i)
    {
        const auto tile = layout::encoderTile (i);
        place (*encoderButtons[(size_t) i], tile);
        place (*controlPictures[(size_t) (16 + i)], layout::pictureIn (tile, 34));
        place (*encoderInfos[(size_t) i], tile.reduced (4, 3));
        encoderInfos[(size_t) i]->setFont (infoFont);
    }
    place (*pedalSelectButton, layout::pedalTile());
    place (*controlPictures[22], layout::pictureIn (layout::pedalTile(), 40));
    place (*pedalInfoLabel, layout::pedalTile().reduced (4, 3));
    pedalInfoLabel->setFont (infoFont);
    place (*pedalTitle, pedalCaptionArea);
    place (*pedalCommon, pedalNoteArea);

    place (*titleLabel, titleArea);
    place (*typeCaptionLabel, captionRow (0));
    // The pad and encoder type lists share one place, as do the lists of rows 2 and 3 below. That
    // works because refreshEditor shows only the one that belongs to the selected control and its
    // type.
    place (*padTypes, listRow (0));
    place (*encoderTypes, listRow (0));
    place (*channelCaptionLabel, captionRow (1));
    place (*channels, listRow (1));
    place (*firstCaptionLabel, captionRow (2));
    for (auto* list : { notes.get(), padControllers.get(), programs.get(), mmcCommands.get(), encoderControllers.get() })
        place (*list, listRow (2));
    place (*secondCaptionLabel, captionRow (3));
    for (auto* list : { padCcModes.get(), programModes.get(), encoderModes.get() })
        place (*list, listRow (3));
    place (*bankLsbCaptionLabel, captionRow (4));
    place (*bankLsbs, listRow (4));
    place (*bankMsbCaptionLabel, captionRow (5));
    place (*bankMsbs, listRow (5));

    place (*sceneGroupBox, sceneGroupArea);
    place (*scenes, sceneListArea);
    place (*save, saveArea);
    place (*undo, undoArea);
    place (*redo, redoArea);
    place (*sync, syncArea);
    place (*noteToggle, noteToggleArea);
    place (*aftertouch, aftertouchSwitchArea);
    place (*aftertouchCaptionLabel, aftertouchCaptionArea);
    place (*aftertouchModes, aftertouchListArea);
    // The three indicators of a bank lie exactly on top of each other, so their visibility decides
    // which one is seen.
    for (int k = 0; k < 3; ++k)
    {
        place (*padBankIndicators[(size_t) k], bankIndicatorArea[0]);
        place (*encoderBankIndicators[(size_t) k], bankIndicatorArea[1]);
        place (*sceneBankIndicators[(size_t) k], bankIndicatorArea[2]);
    }
    place (*bankMode, bankModeArea);
    place (*clipboardLabel, clipboardArea);
    clipboardLabel->setFont (juce::Font (13.0f * scale));

    // Each label carries its design font size in the "points" property, which must be set before
    // the first resize; a missing one would convert to 0. Starting from that size and not from the
    // current font keeps repeated resizes from multiplying the scale.
    for (auto* label : { pedalTitle.get(), pedalCommon.get(), titleLabel.get(), typeCaptionLabel.get(), channelCaptionLabel.get(),
                         firstCaptionLabel.get(), secondCaptionLabel.get(), bankLsbCaptionLabel.get(),
                         bankMsbCaptionLabel.get(), aftertouchCaptionLabel.get() })
        label->setFont (juce::Font ((float) label->getProperties()["points"] * scale));
    // Comes last, once every control has its new bounds.
    vemo::orderFocusByReading (*this);
}

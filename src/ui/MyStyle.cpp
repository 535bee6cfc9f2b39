/*
 * Paints the controls in two shared colours, grey at rest and coral for emphasis, in place of the
 * V3 drawing. The library calls these methods while it paints or lays out a component, and they
 * work from that component's current state. The focus outline also depends on the flag kept with
 * the keyboard helpers, which is read each time the outline is drawn.
 */
#include "ui/MyStyle.h"

#include "ui/KeyboardAccess.h"

namespace
{
const juce::Colour surface { MyStyle::surfaceArgb };
const juce::Colour accent { MyStyle::accentArgb };
} // namespace

void MyStyle::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                    bool highlighted, bool down)
{
    // One pixel less than the button, and the path starts at 0.5, so the one-pixel stroke falls on
    // whole pixels: 80 wide gives a path from 0.5 to 79.5. A button of one pixel or less has
    // nothing to draw.
    const auto w = (float) (button.getWidth() - 1);
    const auto h = (float) (button.getHeight() - 1);
    if (w <= 0.0f || h <= 0.0f)
        return;

    const auto base = (highlighted || down) ? accent : surface;

    // A corner stays square where either of its sides meets a neighbouring button.
    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop();
    const bool bottom = button.isConnectedOnBottom();

    // The four flags are top left, top right, bottom left and bottom right. A button joined only
    // on its left gets two square left corners and two round right ones.
    juce::Path outline;
    outline.addRoundedRectangle (0.5f, 0.5f, w, h, 4.0f, 4.0f,
                                 ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));

    g.setColour (base);
    g.fillPath (outline);
    // The border's opacity follows the fill's, so a translucent fill would not get a harder edge
    // than an opaque one.
    g.setColour (juce::Colours::black.withAlpha (0.4f * base.getFloatAlpha()));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

void MyStyle::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // The text shrinks with low buttons and stops growing at 15: a height of 16 gives 12, and 20
    // or more gives 15. The tick box scales with it, and the text below is trimmed by the box's
    // width plus 5 to clear it.
    const auto fontSize = juce::jmin (15.0f, (float) button.getHeight() * 0.75f);
    const auto tickWidth = fontSize * 1.1f;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), highlighted, down);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fontSize);
    // Has to follow setColour, which would replace the opacity again.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 5).withTrimmedRight (2),
                      juce::Justification::centredLeft, 10);
}

void MyStyle::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Set here rather than at construction, so every menu opened under this look takes them.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent);
    // Both colours must be set before the findColour calls below, which read them back for this
    // very menu.
    setColour (juce::PopupMenu::backgroundColourId, surface);

    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x99));
    g.drawRect (0, 0, width, height);
}

void MyStyle::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool,
                                     juce::MenuBarComponent& menuBar)
{
    // Taken from the menu bar itself, so a colour set on that component takes effect here.
    const auto colour = menuBar.findColour (juce::PopupMenu::backgroundColourId);

    g.setColour (accent);
    g.fillRect (0, 0, width, 1);
    g.fillRect (0, height - 1, width, 1);

    // The two accent lines use up the first and last pixel rows; only a bar higher than 2 has
    // anything between them to shade.
    if (height > 2)
    {
        g.setGradientFill (juce::ColourGradient::vertical (colour, 1.0f, colour.darker (0.08f), (float) (height - 1)));
        g.fillRect (0, 1, width, height - 2);
    }
}

void MyStyle::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                            int buttonW, int buttonH, juce::ComboBox& box)
{
    g.fillAll (surface);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height);

    const auto x = (float) buttonX;
    const auto y = (float) buttonY;
    const auto w = (float) buttonW;
    const auto h = (float) buttonH;

    // The points are fractions of the button area. In a 20 x 20 area the upper arrow has its tip
    // at 5 and its base at 9, the lower one its base at 11 and its tip at 15, both from 6 to 14
    // across.
    juce::Path arrows;
    arrows.addTriangle (x + w * 0.5f, y + h * 0.25f, x + w * 0.7f, y + h * 0.45f, x + w * 0.3f, y + h * 0.45f);
    arrows.addTriangle (x + w * 0.5f, y + h * 0.75f, x + w * 0.7f, y + h * 0.55f, x + w * 0.3f, y + h * 0.55f);

    const auto arrowColour = box.findColour (juce::ComboBox::arrowColourId);
    g.setColour (box.isEnabled() ? arrowColour : arrowColour.withMultipliedAlpha (0.3f));
    g.fillPath (arrows);
}

void MyStyle::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float,
                                          float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // This is the groove's thickness, taken from the thumb so that the two scale together. A thumb
    // radius of 8 gives a groove 6 thick, centred across the slider and reaching 3 beyond each end
    // of the track.
    const auto sliderRadius = (float) (getSliderThumbRadius (slider) - 2);

    const auto track = surface;
    // Translucent black over the grey: a disabled slider gets a fainter shade at the start, so its
    // groove looks flatter.
    const auto gradientStart = track.overlaidWith (juce::Colour (slider.isEnabled() ? 0x13000000u : 0x09000000u));
    const auto gradientEnd = track.overlaidWith (juce::Colour (0x06000000u));
    juce::Path indent;

    if (slider.isHorizontal())
    {
        const auto iy = (float) y + (float) height * 0.5f - sliderRadius * 0.5f;
        g.setGradientFill (juce::ColourGradient::vertical (gradientStart, iy, gradientEnd, iy + sliderRadius));
        indent.addRoundedRectangle ((float) x - sliderRadius * 0.5f, iy, (float) width + sliderRadius, sliderRadius, 5.0f);
    }
    else
    {
        const auto ix = (float) x + (float) width * 0.5f - sliderRadius * 0.5f;
        g.setGradientFill (juce::ColourGradient::horizontal (gradientStart, ix, gradientEnd, ix + sliderRadius));
        indent.addRoundedRectangle (ix, (float) y - sliderRadius * 0.5f, sliderRadius, (float) height + sliderRadius, 5.0f);
    }

    g.fillPath (indent);
    g.setColour (track.contrasting (0.5f));
    g.strokePath (indent, juce::PathStrokeType (0.5f));
}

int MyStyle::getTabButtonBestWidth (juce::TabBarButton& button, int)
{
    // The bar is shared equally by its tabs, whatever their names.
    return button.getTabbedButtonBar().getWidth() / juce::jmax (1, button.getTabbedButtonBar().getNumTabs());
}

std::unique_ptr<juce::FocusOutline> MyStyle::createFocusOutlineForComponent (juce::Component&)
{
    struct Outline : public juce::FocusOutline::OutlineWindowProperties
    {
        // Three pixels on each side leave room for the two-pixel frame and a one-pixel gap to the
        // control.
        juce::Rectangle<int> getOutlineBounds (juce::Component& c) override { return c.getScreenBounds().expanded (3); }

        void drawOutline (juce::Graphics& g, int width, int height) override
        {
            // Checked at each drawing rather than at creation, so an existing outline follows the
            // flag at its next repaint.
            if (! vemo::isFocusOutlineShown())
                return;
            g.setColour (accent);
            g.drawRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height).reduced (1.0f), 3.0f, 2.0f);
        }
    };
    return std::make_unique<juce::FocusOutline> (std::make_unique<Outline>());
}

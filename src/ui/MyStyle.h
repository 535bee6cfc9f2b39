#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pages' common look: the library's V3 look with grey surfaces and coral accents. The page
// frame sets it on its tab set, so it reaches the tab bar, every page and their children.
// Everything not overridden here is the V3 look as it stands.
class MyStyle : public juce::LookAndFeel_V3
{
public:
    static constexpr juce::uint32 surfaceArgb = 0xFFBCBCBC;
    static constexpr juce::uint32 accentArgb = 0xFFFF7F50;

    // Grey, coral while the pointer is over it or it is pressed; the button's own colour is
    // ignored, so a page's coral buttons match the others until touched.
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    // The library's tick box and fitted text, without the keyboard-focus outline.
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawMenuBarBackground (juce::Graphics& g, int width, int height, bool overBar,
                                juce::MenuBarComponent& menuBar) override;

    // A flat grey box with two small arrows (up and down) instead of a button.
    void drawComboBox (juce::Graphics& g, int width, int height, bool buttonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;

    // The V3 track, always in the surface grey whatever the slider's own track colour.
    void drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                     juce::Slider& slider) override;

    // A coral frame around the control that has the keyboard focus, drawn just outside it.
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component& component) override;

    // The six pages share the tab bar equally.
    int getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth) override;
};

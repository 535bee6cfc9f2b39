#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pages' common look: the library's V3 look with grey surfaces and coral accents. The page
// frame sets it on its tab set, so it reaches the tab bar, every page and their children.
class MyStyle : public juce::LookAndFeel_V3
{
public:
    // The six pages share the tab bar equally.
    int getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth) override;
};

#include "ui/MyStyle.h"

#include "frame/FrameLayout.h"

int MyStyle::getTabButtonBestWidth (juce::TabBarButton& button, int)
{
    return vemo::tabWidth (button.getTabbedButtonBar().getWidth());
}

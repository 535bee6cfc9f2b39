#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/alertDialog_Update.h"

// The page frame: hosts the pages and routes every message between them and the device link.
class MainComponent : public juce::Component,
                      public juce::MessageListener
{
public:
    MainComponent();
    ~MainComponent() override;

    void handleMessage (const juce::Message& message) override;

private:
    // Never shown: building it with this listener makes the frame the target of every later dialog.
    alertDialog_Update dialog { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

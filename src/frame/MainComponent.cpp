#include "frame/MainComponent.h"

#include "device/CustomMessage.h"
#include "frame/FrameTexts.h"
#include "ui/Pictures.h"

namespace text = vemo::frametext;

namespace
{
const juce::Colour coral (0xFFFF7F50);
const juce::Colour panelText (0xFF535353);

// The names drawn over the blank tabs, by tab index.
const std::array<const char*, 6> pageNames { "Configuration", "Vemo", "Global", "Velocity Curves", "Repeat", "Help" };

juce::Font regularFont (float height) { return juce::Font (height).withTypefaceStyle ("Regular"); }

MsgProcessingCenter::Hooks desktopHooks (MainComponent& frame)
{
    MsgProcessingCenter::Hooks hooks;
    hooks.showBusyWarning = [&frame] {
        if (frame.showBusyWarning)
            frame.showBusyWarning();
    };
    hooks.showThruLostDialog = [&frame] {
        if (frame.showThruLostDialog)
            frame.showThruLostDialog();
    };
    hooks.messageNotSent = [&frame] { frame.controllerMessageNotSent(); };
    return hooks;
}
} // namespace

MainComponent::MainComponent() : MainComponent (vemo::editorPorts())
{
}

MainComponent::MainComponent (vemo::DevicePorts ports)
    : showBusyWarning ([this] { showBusyWarningBox(); }),
      showThruLostDialog ([this] { showThruLostBox(); }),
      deviceLink (this, ports.midi, ports.usb, desktopHooks (*this))
{
    devicePage.controllerConnected = [this] { return deviceLink.isConnectionEstablished(); };
    // The device page lists the outputs in the order the device link opens them by.
    devicePage.outputNames = [&midi = ports.midi] {
        juce::StringArray names;
        for (const auto& port : midi.outputs())
            names.add (port.name);
        return names;
    };

    tabs.setColour (juce::TabbedComponent::backgroundColourId, coral);
    tabs.setLookAndFeel (&style);
    // Blank tab texts: the frame draws the names itself, scaled with the frame.
    for (juce::Component* page : std::initializer_list<juce::Component*> {
             &devicePage, &assignmentPage, &responsePage, &curvesPage, &repeatPage, &helpPage })
        tabs.addTab (" ", juce::Colour(), page, false);
    addAndMakeVisible (tabs);
    // The tab texts are blank; a screen reader hears the names the frame draws.
    for (int i = 0; i < pageCount; ++i)
    {
        tabs.getTabbedButtonBar().getTabButton (i)->setTitle (pageNames[(size_t) i]);
        auto* page = tabs.getTabContentComponent (i);
        page->setTitle (juce::String (pageNames[(size_t) i]) + " page");
        // A screen reader meets each page as a group holding its controls.
        page->setFocusContainerType (juce::Component::FocusContainerType::focusContainer);
    }
    // Inside the tab set, so the names go when the tabs are hidden.
    tabs.addAndMakeVisible (tabNames);
    addAndMakeVisible (monitor);

    const auto cover = vemo::loadPicture ("cover.png");
    for (auto& c : covers)
    {
        // Dims what lies under it and takes the clicks there; it has no action of its own.
        c.setImages (false, true, false, cover, 1.0f, {}, cover, 1.0f, {}, cover, 1.0f, {});
        c.setWantsKeyboardFocus (false);
        c.setAccessible (false);
        addChildComponent (c);
    }
    // The monitor strip is dark with bright lines: the pages' light grey veil would lighten it
    // rather than dim it, so its cover is a dark grey one that fades the lines.
    juce::Image monitorVeil (juce::Image::ARGB, 16, 16, false);
    monitorVeil.clear (monitorVeil.getBounds(), juce::Colour (0xA6303030));
    covers[1].setImages (false, true, false, monitorVeil, 1.0f, {}, monitorVeil, 1.0f, {}, monitorVeil, 1.0f, {});
    setCoverVisible (0, true);
    setCoverVisible (1, true);

    statusLabel.setText (text::connect + "\n", juce::dontSendNotification);
    statusLabel.setJustificationType (juce::Justification::centred);
    statusLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    addAndMakeVisible (statusLabel);

    for (auto* button : { &lookButton, &yesButton, &noButton })
    {
        button->addListener (this);
        addChildComponent (*button);
    }
    yesButton.setColour (juce::TextButton::buttonColourId, coral);
    noButton.setColour (juce::TextButton::buttonColourId, coral);

    progressSlider.setSliderStyle (juce::Slider::LinearBar);
    progressSlider.setRange (0.0, 100.0, 1.0);
    progressSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, true, 80, 20);
    progressSlider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xFF00FFFF));
    progressSlider.setColour (juce::Slider::trackColourId, coral);
    progressSlider.setColour (juce::Slider::textBoxTextColourId, panelText);
    progressSlider.addListener (this);
    addChildComponent (progressSlider);

    percentLabel.setText ("%", juce::dontSendNotification);
    percentLabel.setFont (regularFont (15.0f));
    percentLabel.setColour (juce::Label::textColourId, panelText);
    addChildComponent (percentLabel);

    background = vemo::loadPicture ("frame_background.png");

    // The frame's own dialog is never shown, so its one-second countdown has nothing to count;
    // left running it would wake the idle editor every second.
    dialog.stopTimer();

    // The frame holds the keys whenever nothing on a page can take them, so pages can still be
    // chosen; Tab runs through the frame as one circle.
    setTitle ("Vemo Editor");
    juce::Desktop::getInstance().addGlobalMouseListener (&mouseHidesOutline);
    setWantsKeyboardFocus (true);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    for (auto* button : { &lookButton, &yesButton, &noButton })
        button->setHasFocusOutline (true);

    setSize (1200, 700);
    showConnectionState (0);
    tabs.setCurrentTabIndex (deviceTab);
}

MainComponent::~MainComponent()
{
    stopTimer();
    if (keyWindow != nullptr)
        keyWindow->removeKeyListener (windowKeys.get());
    juce::Desktop::getInstance().removeGlobalMouseListener (&mouseHidesOutline);
    if (thruLostWindow != nullptr)
        delete thruLostWindow.getComponent();
    tabs.setLookAndFeel (nullptr);
}

//==============================================================================
void MainComponent::handleMessage (const juce::Message& message)
{
    if (auto* m = dynamic_cast<const CCustomMessage*> (&message))
        route (m->code, m->p1, m->p2, m->p3);
}

void MainComponent::offerReplacedEdits()
{
    const int reset = std::exchange (resetAsked, -1);
    std::shared_ptr<vemo::ImageBytes> edits = deviceLink.takeReplacedEdits();
    if (edits == nullptr)
        return;
    // Kept before anything else, whatever the answer.
    devicePage.keepBackupOf (*edits);
    // All settings reset on purpose: nothing to put back, the backup keeps them.
    if (reset == 0)
        return;
    const auto& read = vemo::ConfigImage();
    // Where the controller is now stays as it reports it; a curves reset keeps its curves.
    for (int offset : { vemo::currentSceneOffset, vemo::padBankOffset, vemo::encoderBankOffset })
        (*edits)[(size_t) offset] = read[(size_t) offset];
    if (reset == 1)
        std::copy_n (read.begin() + vemo::curvesOffset, 4 * vemo::curveSize, edits->begin() + vemo::curvesOffset);

    auto changes = vemo::listChanges (read, *edits);
    if (changes.isEmpty() || ! askToPutBack)
        return;
    askToPutBack ({ "Your unsaved changes were replaced by what the Vemo holds. Put them back?", std::move (changes),
                    "Put Back", "Discard" },
                  [this, edits] (bool putBack) {
                      // Only onto a controller that is still there.
                      if (putBack && deviceLink.isConnectionEstablished())
                          devicePage.writeWholeConfiguration (*edits, "Changes put back; not saved on the Vemo yet.");
                  });
}

void MainComponent::deliver (Destination to, int code, int p1, int p2, int p3)
{
    if (onDeliver)
        onDeliver (to, code, p1, p2, p3);

    if (to != Destination::dialog)
    {
        vemo::post (listenerFor (to), code, p1, p2, p3);
        return;
    }

    // The frame's own dialog is never shown; the one that matters is the question on the screen.
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* window = dynamic_cast<juce::DialogWindow*> (modal.getModalComponent (i)))
            if (auto* question = dynamic_cast<alertDialog_Update*> (window->getContentComponent()))
                vemo::post (question, code, p1, p2, p3);
}

juce::MessageListener* MainComponent::listenerFor (Destination to)
{
    switch (to)
    {
        case Destination::devicePage: return &devicePage;
        case Destination::curvesPage: return &curvesPage;
        case Destination::assignmentPage: return &assignmentPage;
        case Destination::responsePage: return &responsePage;
        case Destination::repeatPage: return &repeatPage;
        case Destination::helpPage: return &helpPage;
        case Destination::deviceLink: return &deviceLink;
        case Destination::dialog: return &dialog;
    }
    return nullptr;
}

void MainComponent::controllerMessageNotSent()
{
    // An update whose message did not go out waits for a reply that cannot come.
    if (firmwareUpdateRunning)
    {
        endFirmwareDisplay();
        showStatus (text::programFailed);
        setCoverVisible (0, true);
        updateUnfinished = true;
    }
    // Nothing that was not sent is acknowledged: the save asked for at quit cannot go on.
    if (quitSaveRunning)
        endQuitSave (0, 0);
}

void MainComponent::endQuitSave (int p2, int p3)
{
    quitSaveRunning = false;
    deliver (Destination::dialog, vemo::pageevent::saveEnded, 0, p2, p3);
}

//==============================================================================
void MainComponent::showConnectionState (int state)
{
    statusLabel.setVisible (state != 1);
    setCoverVisible (0, state != 1);

    if (state == 0)
    {
        statusLabel.setText (text::connect, juce::dontSendNotification);
        yesButton.setVisible (false);
        progressSlider.setVisible (false);
        percentLabel.setVisible (false);
    }
}

void MainComponent::setCoverVisible (int index, bool visible)
{
    covers[(size_t) index].setVisible (visible);
    if (visible)
        keepFocusUncovered();
}

void MainComponent::showStatus (const juce::String& text)
{
    statusLabel.setText (text, juce::dontSendNotification);
    statusLabel.setVisible (true);
}

void MainComponent::showPages (bool shown)
{
    tabs.setVisible (shown);
    placeStatus();
}

void MainComponent::placeStatus()
{
    const auto l = vemo::layoutFrame (getWidth(), getHeight());
    statusLabel.setBounds (tabs.isVisible() ? l.statusBesidePage : l.status);
}

void MainComponent::endFirmwareDisplay()
{
    firmwareUpdateRunning = false;
    updateUnfinished = false;
    for (juce::Component* c : std::initializer_list<juce::Component*> { &yesButton, &noButton, &progressSlider, &percentLabel })
        c->setVisible (false);
    showPages (true);
}

void MainComponent::buttonClicked (juce::Button* button)
{
    if (button == &lookButton)
    {
        lookButton.setVisible (false);
        statusLabel.setVisible (false);
        setCoverVisible (0, false);
    }
    else if (button == &yesButton)
    {
        startFirmwareUpdate();
    }
    else if (button == &noButton)
    {
        cancelFirmwareUpdate();
    }
}

void MainComponent::startFirmwareUpdate()
{
    // Nothing staged to program: waiting on the progress display would never end.
    if (firmwareKind != vemo::firmwareKindBootLoader && firmwareKind != vemo::firmwareKindMain)
    {
        cancelFirmwareUpdate();
        return;
    }

    firmwareUpdateRunning = true;
    showStatus (text::programming);
    yesButton.setVisible (false);
    noButton.setVisible (false);
    showPages (false);
    progressSlider.setValue (0.0, juce::dontSendNotification);
    progressSlider.setVisible (true);
    percentLabel.setVisible (true);

    if (firmwareKind == vemo::firmwareKindMain)
        request (vemo::linkrequest::mainFirmwareUpdate, vemo::firmwareKindMain);
    else
        request (vemo::linkrequest::bootLoaderUpdate, vemo::firmwareKindBootLoader);
}

void MainComponent::cancelFirmwareUpdate()
{
    showPages (true);
    statusLabel.setText (text::connect, juce::dontSendNotification);
    statusLabel.setVisible (false);
    yesButton.setVisible (false);
    noButton.setVisible (false);
    resized();
}

void MainComponent::tabChanged()
{
    // Not every page reports itself when it paints: one chosen from the help page while no
    // controller is read would stay undimmed and take edits that go nowhere.
    coverForCurrentTab();
    startTimer (1);
}

void MainComponent::coverForCurrentTab()
{
    if (tabs.getCurrentTabIndex() == helpTab)
    {
        setCoverVisible (0, false);
    }
    else if (! deviceLink.isConnectionEstablished())
    {
        setCoverVisible (0, true);
        // A dimmed page says why (a firmware question answered "No" hides the status).
        if (! statusLabel.isVisible() || statusLabel.getText().isEmpty())
            showStatus (text::connect);
    }
}

void MainComponent::timerCallback()
{
    stopTimer();
    if (tabs.getCurrentTabIndex() != helpTab)
    {
        guideOpenedThisVisit = false;
        return;
    }
    if (! guideOpenedThisVisit)
    {
        guideOpenedThisVisit = true;
        helpPage.openUserGuide();
    }
}

//==============================================================================
void MainComponent::paint (juce::Graphics& g)
{
    g.drawImage (background, getLocalBounds().toFloat());
}

void MainComponent::TabNames::paint (juce::Graphics& g)
{
    auto& bar = owner.tabs.getTabbedButtonBar();
    const int current = owner.tabs.getCurrentTabIndex();

    for (int i = 0; i < bar.getNumTabs(); ++i)
    {
        const auto box = bar.getTabButton (i)->getBounds();
        if (i == current)
        {
            g.setColour (juce::Colours::white.withAlpha (0.3f));
            g.fillRect (box);
        }
        g.setColour (i == current ? juce::Colours::white : juce::Colours::black);
        g.setFont (regularFont (0.45f * static_cast<float> (box.getHeight())));
        g.drawFittedText (pageNames[(size_t) i], box.reduced (2, 0), juce::Justification::centred, 1);
    }
}

void MainComponent::resized()
{
    const int width = getWidth();
    const auto l = vemo::layoutFrame (width, getHeight());

    tabs.setTabBarDepth (l.tabBarDepth);
    tabs.setBounds (l.tabs);
    tabNames.setBounds (tabs.getTabbedButtonBar().getBounds());
    for (size_t i = 0; i < covers.size(); ++i)
        covers[i].setBounds (l.covers[i]);

    monitor.setBounds (l.monitor);
    monitor.setFontHeight (vemo::monitorFontHeight (width));

    placeStatus();
    statusLabel.setFont (regularFont (static_cast<float> (vemo::statusFontHeight (width))));
    lookButton.setBounds (l.lookButton);
    yesButton.setBounds (l.yesButton);
    noButton.setBounds (l.noButton);
    progressSlider.setBounds (l.progress);
    percentLabel.setBounds (l.percent);

    monitor.setShown (monitorShown != 0);
    setCoverVisible (1, monitorShown == 0);
}

//==============================================================================
void MainComponent::showBusyWarningBox()
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Warning:", text::busy, "OK");
}

void MainComponent::showThruLostBox()
{
    // One warning at a time: the port scan notices the loss on every tick until it is answered.
    if (thruLostWindow != nullptr && thruLostWindow->isCurrentlyModal (false))
        return;

    auto box = std::make_unique<alertDialog_Update>();
    box->setMode (DialogMode::midiThruLost);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Confirmation";
    options.dialogBackgroundColour = juce::Colour (0xFFF0FFFF);
    options.content.setOwned (box.release());
    options.componentToCentreAround = this;
    options.resizable = false;
    // Shown without a modal loop: the device link's tick is what asks for it.
    thruLostWindow = options.launchAsync();
}

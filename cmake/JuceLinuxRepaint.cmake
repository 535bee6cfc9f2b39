# JUCE 7's Linux window paints from a timer at the display's refresh rate (100 Hz under Xvfb) that
# never stops, so an idle editor wakes up 60 to 100 times a second for nothing. On Linux we
# compile a copy of juce_gui_basics whose window timer stops once nothing is left to paint and
# starts again with the next repaint. (VBlankAttachment listeners would only be served while
# something repaints; nothing here uses them.) A JUCE whose code differs keeps its own module.

# Replaces one piece of the caller's `text`; marks `unchanged` when the piece is not there.
function(vemo_edit_text from to)
  string(FIND "${text}" "${from}" at)
  if(at EQUAL -1)
    set(unchanged TRUE PARENT_SCOPE)
  endif()
  string(REPLACE "${from}" "${to}" text "${text}")
  set(text "${text}" PARENT_SCOPE)
endfunction()

function(vemo_quiet_linux_repaint_timer)
  get_target_property(modules juce_gui_basics INTERFACE_JUCE_MODULE_PATH)
  set(original ${modules}/juce_gui_basics)
  set(windowing native/juce_linux_Windowing.cpp)
  file(READ ${original}/${windowing} text)

  # The code holds semicolons, so the edits are pairs of arguments rather than a list.
  set(unchanged FALSE)

  # The repaint manager tells whether anything is left for a later vertical blank.
  vemo_edit_text([=[        void dispatchDeferredRepaints()
        {
            XWindowSystem::getInstance()->processPendingPaintsForWindow (peer.windowH);

            if (XWindowSystem::getInstance()->getNumPaintsPendingForWindow (peer.windowH) > 0)
                return;

            if (! regionsNeedingRepaint.isEmpty())
                performAnyPendingRepaintsNow();
            else if (Time::getApproximateMillisecondCounter() > lastTimeImageUsed + 3000)
                image = Image();
        }]=]
                 [=[        bool dispatchDeferredRepaints()
        {
            XWindowSystem::getInstance()->processPendingPaintsForWindow (peer.windowH);

            if (XWindowSystem::getInstance()->getNumPaintsPendingForWindow (peer.windowH) > 0)
                return true;

            if (! regionsNeedingRepaint.isEmpty())
                performAnyPendingRepaintsNow();
            else if (Time::getApproximateMillisecondCounter() > lastTimeImageUsed + 3000)
                image = Image();

            return ! regionsNeedingRepaint.isEmpty() || ! image.isNull();
        }]=])

  # The timer stops when nothing is left and no one listens for vertical blanks ...
  vemo_edit_text([=[        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();
    }]=]
                 [=[        const auto busy = repainter != nullptr && repainter->dispatchDeferredRepaints();

        if (! busy && vBlankListeners.isEmpty())
            vBlankManager.stopTimer();
    }]=])

  # ... and starts again with the next repaint.
  vemo_edit_text([=[            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
    }]=]
                 [=[            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));

        if (! vBlankManager.isTimerRunning())
            updateVBlankTimer();
    }]=])

  set(windowing_text "${text}")

  # Destroying a window (a list or menu that closes) syncs with the server, and that sync also
  # reads what the server sent meanwhile: the windows below asking to be repainted. Those events
  # wait in the client's queue, where the connection's input handler does not see them until
  # more input arrives (the pointer moving); with the timer resting, nothing else looks at the
  # queue. So the queue is handled once more right after the destruction.
  set(xsystem native/x11/juce_linux_XWindowSystem.cpp)
  file(READ ${original}/${xsystem} text)
  vemo_edit_text([=[    while (X11Symbols::getInstance()->xCheckWindowEvent (display, windowH,
                                                         getAllEventsMask (peer->getStyleFlags() & ComponentPeer::windowIgnoresMouseClicks),
                                                         &event) == True)
    {}
]=]
                 [=[    while (X11Symbols::getInstance()->xCheckWindowEvent (display, windowH,
                                                         getAllEventsMask (peer->getStyleFlags() & ComponentPeer::windowIgnoresMouseClicks),
                                                         &event) == True)
    {}

    MessageManager::callAsync ([]
    {
        for (;;)
        {
            auto* system = XWindowSystem::getInstanceWithoutCreating();

            if (system == nullptr || system->display == nullptr)
                return;

            XEvent queued;

            {
                XWindowSystemUtilities::ScopedXLock queueLock;

                if (! X11Symbols::getInstance()->xPending (system->display))
                    return;

                X11Symbols::getInstance()->xNextEvent (system->display, &queued);
            }

            if (queued.type == SelectionRequest && queued.xany.window == juce_messageWindowHandle)
                ClipboardHelpers::handleSelection (queued.xselectionrequest);
            else if (queued.xany.window != juce_messageWindowHandle)
                windowMessageReceive (queued);
        }
    });
]=])
  set(xsystem_text "${text}")

  if(unchanged)
    message(WARNING "This JUCE's Linux window code is not the one expected; its repaint timer is left as it is")
    return()
  endif()

  set(copies ${CMAKE_BINARY_DIR}/juce-quiet-repaint)
  # Copies keep their times, so an unchanged module is not compiled again at the next configure.
  file(COPY ${original} DESTINATION ${copies} PATTERN juce_linux_Windowing.cpp EXCLUDE PATTERN juce_linux_XWindowSystem.cpp EXCLUDE)
  foreach(edited windowing xsystem)
    file(WRITE ${copies}/edited.tmp "${${edited}_text}")
    file(COPY_FILE ${copies}/edited.tmp ${copies}/juce_gui_basics/${${edited}} ONLY_IF_DIFFERENT)
  endforeach()
  file(REMOVE ${copies}/edited.tmp)

  get_target_property(sources juce_gui_basics INTERFACE_SOURCES)
  set(moved)
  foreach(source IN LISTS sources)
    string(REPLACE "${original}/" "${copies}/juce_gui_basics/" source "${source}")
    list(APPEND moved "${source}")
  endforeach()
  set_property(TARGET juce_gui_basics PROPERTY INTERFACE_SOURCES "${moved}")
  message(STATUS "juce_gui_basics: compiled from ${copies}, with a Linux repaint timer that rests when idle")
endfunction()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  vemo_quiet_linux_repaint_timer()
endif()

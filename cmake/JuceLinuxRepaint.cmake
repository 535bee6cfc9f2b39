# JUCE 7's Linux window paints from a timer at the display's refresh rate (100 Hz under Xvfb) that
# never stops, so an idle editor wakes up 60 to 100 times a second for nothing. On Linux we
# compile a copy of juce_gui_basics whose window timer stops once nothing is left to paint and
# starts again with the next repaint. (VBlankAttachment listeners would only be served while
# something repaints; nothing here uses them.) The copy also handles events that a call waiting
# for the server left in the client's queue (below). A JUCE whose code differs keeps its own module.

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

  # A call that waits for the server's answer (a sync when a list's window is destroyed, a query
  # of the pointer from a timer) also reads whatever the server sent meanwhile into the client's
  # queue: a click's release, the windows below asking to be repainted. The connection's input
  # handler only wakes for new input, so those events waited for the next one (the pointer
  # moving). So whenever the display's lock is let go on the message thread with events queued,
  # the queue is handled once more, as the input handler would.
  set(xsystem native/x11/juce_linux_XWindowSystem.cpp)
  file(READ ${original}/${xsystem} text)
  vemo_edit_text([=[XWindowSystemUtilities::ScopedXLock::~ScopedXLock()
{
    if (auto* xWindow = XWindowSystem::getInstanceWithoutCreating())
        if (auto* d = xWindow->getDisplay())
            X11Symbols::getInstance()->xUnlockDisplay (d);
}]=]
                 [=[static std::function<void()> xQueuedEventsHandler;
static std::atomic<bool> xQueuedEventsHandlerPosted { false };

XWindowSystemUtilities::ScopedXLock::~ScopedXLock()
{
    if (auto* xWindow = XWindowSystem::getInstanceWithoutCreating())
        if (auto* d = xWindow->getDisplay())
        {
            const auto queued = X11Symbols::getInstance()->xEventsQueued (d, QueuedAlready);
            X11Symbols::getInstance()->xUnlockDisplay (d);

            if (queued > 0 && MessageManager::existsAndIsCurrentThread() && xQueuedEventsHandler != nullptr
                && ! xQueuedEventsHandlerPosted.exchange (true))
            {
                const auto posted = MessageManager::callAsync ([]
                {
                    xQueuedEventsHandlerPosted = false;

                    if (xQueuedEventsHandler != nullptr)
                        xQueuedEventsHandler();
                });

                if (! posted)
                    xQueuedEventsHandlerPosted = false;
            }
        }
}]=])
  vemo_edit_text([=[    LinuxEventLoop::registerFdCallback (X11Symbols::getInstance()->xConnectionNumber (display),
                                        [this] (int)
                                        {]=]
                 [=[    xQueuedEventsHandler = [this]
                                        {]=])
  vemo_edit_text([=[                                            } while (display != nullptr);
                                        });

    return true;]=]
                 [=[                                            } while (display != nullptr);
                                        };
    LinuxEventLoop::registerFdCallback (X11Symbols::getInstance()->xConnectionNumber (display),
                                        [] (int) { xQueuedEventsHandler(); });

    return true;]=])
  vemo_edit_text([=[        LinuxEventLoop::unregisterFdCallback (X11Symbols::getInstance()->xConnectionNumber (display));
]=]
                 [=[        LinuxEventLoop::unregisterFdCallback (X11Symbols::getInstance()->xConnectionNumber (display));
        xQueuedEventsHandler = nullptr;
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

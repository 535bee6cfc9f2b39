#pragma once

#include <functional>

namespace vemo
{
// While one of these lives, SIGTERM and SIGINT do not end the editor at once: each calls onSignal
// on the message thread, which quits as the window's close button does (the unsaved-changes
// question included), so that a script ending the editor still gets its exit work done.
// On platforms without these signals it does nothing.
class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onSignal);
    ~QuitSignals();

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;

private:
    std::function<void()> handler;
    int readEnd = -1;
};
} // namespace vemo

#pragma once

namespace vemo::test
{
// For tests that put real windows on the screen: false when there is no display to use (no
// DISPLAY; ./test provides one). On Linux with Xvfb installed the process then gets a virtual
// display of its own, so test processes run side by side never share windows, focus or the
// pointer; call it before the test's first window. On X11 it also ignores X errors the way the
// editor does, such as window-manager atoms missing on a bare virtual display.
bool screenAvailable();
} // namespace vemo::test

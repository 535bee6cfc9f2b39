#pragma once

namespace vemo::test
{
// For tests that put real windows on the screen (./test provides a virtual display): false when
// there is no display to use. On X11 it also ignores X errors the way the editor does, such as
// window-manager atoms missing on a bare virtual display.
bool screenAvailable();
}

/*
 * Starts at 0: no quit question is showing.
 */
#include "pages/shared/QuitQuestionShowing.h"

namespace vemo
{
std::uint8_t quitQuestionShowing = 0;
} // namespace vemo

#pragma once

#include <cstdint>

namespace vemo
{
// Set while the unsaved-changes question at quit is built and shown; the pages ignore their
// combo-box changes meanwhile.
extern std::uint8_t quitQuestionShowing;
} // namespace vemo

#pragma once

// Random user sessions against the whole editor (frame, pages, device link) and the virtual
// controller, in process, with time moved by hand. A session is a list of actions made from a
// seed; after each action and at quiet points the editor is held to what a user relies on.
#include "journeys/EditTable.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vemo::soak
{
struct Action
{
    std::string verb;
    int arg = 0;
};

// One line per action: the verb and its argument ("edit" names its row instead).
std::string toText (const Action& action);
std::string toText (const std::vector<Action>& actions);
// Throws std::runtime_error on a line it does not know.
std::vector<Action> actionsFromText (const std::string& text);

// The actions of a seed.
std::vector<Action> makeActions (std::uint32_t seed, int count);

// Something the editor owes the user did not hold.
struct Fault : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct Outcome
{
    std::optional<std::string> fault; // empty when every check held
    int actionsRun = 0;               // including the final quiet point
    int failedAt = -1;                // index of the action during which the fault showed, -1 at the end
};

// Counts every action run, so that a watchdog sees a session that hangs.
extern std::atomic<long long> actionsStarted;

// A fresh editor and controller run the actions, then a final quiet point.
Outcome run (const std::vector<Action>& actions);

// A shorter list that still fails the same way (delta debugging), within the time given.
std::vector<Action> shrink (const std::vector<Action>& failing, const std::string& fault, double seconds);

// The kind of a fault: its text up to the first detail, so that a shrunk list fails alike.
std::string faultKind (const std::string& fault);
} // namespace vemo::soak

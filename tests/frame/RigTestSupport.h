#pragma once

#include "FrameTestSupport.h"

#include "virtual/VirtualRig.h"

namespace vemo::frametest
{
// The whole editor (frame, device link, pages) against the virtual controller, in process. The
// test moves time: one link tick and 20 ms of the controller's clock per step, every posted
// message handled in between.
class RigTest : public FrameTest
{
protected:
    explicit RigTest (bool pluggedIn = true) : rig (VirtualController::Delivery::synchronous, pluggedIn) {}

    void step (int n = 1)
    {
        test::takeSteps ([this] { tick(); }, n, [] {});
    }

    // Steps until the condition holds; the number of steps taken, or -1 after maxSteps.
    template <typename Condition>
    int stepsUntil (Condition done, int maxSteps)
    {
        return test::stepUntil ([this] { tick(); }, done, maxSteps, [] {});
    }

    // Whether the condition holds within maxSteps.
    template <typename Condition>
    bool reachedWithin (Condition done, int maxSteps)
    {
        return stepsUntil (done, maxSteps) >= 0;
    }

    // One link tick and 20 ms of the controller's clock.
    void tick()
    {
        frame->getDeviceLink().tick();
        rig.controller().advance (MsgProcessingCenter::tickMilliseconds);
    }

    VirtualRig rig;
    FrameUnderTest frame { DevicePorts { rig.ports(), rig.usb() } };
};
} // namespace vemo::frametest

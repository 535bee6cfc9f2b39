#pragma once

#include "frame/RigTestSupport.h"
#include "model/VelocityCurve.h"
#include "virtual/ControllerFile.h"
#include "virtual/VirtualController.h"

namespace vemo::curvestest
{
// The whole editor against the virtual controller, for the curves page's journeys.
class CurvesRig : public frametest::RigTest
{
protected:
    // Connected, with the device page showing: it reports its mode each time it paints, also
    // while the configuration is being read.
    void connect()
    {
        ASSERT_GE (stepsUntil ([&] {
                       frame->postMessage (new CCustomMessage (pagerequest::pageShown, 1, 0, 0));
                       return frame->getDeviceLink().isConnectionEstablished() && ! frame->getCover (0).isVisible();
                   },
                               300),
                   0);
        frame->postMessage (new CCustomMessage (pagerequest::pageShown, 1, 0, 0));
        step (2);
    }

    // A curve as the controller holds it, turned back into the editor's entry order.
    CurveTable controllerCurve (VirtualController::Memory memory, int k)
    {
        return readCurveTable (settingsToImage (rig.controller().settings (memory)), k);
    }
};
} // namespace vemo::curvestest

#pragma once

// The names of every CCustomMessage code. The device link, the page frame, the pages, the dialog,
// the tools and the tests all speak through these; the numbers are fixed and never reused with
// another meaning (the two codes shared on purpose are marked where they are defined).
//
// The path of an edit: a page posts a pagerequest to the frame, the frame forwards it to the link
// as the linkrequest beside it (pagerequest::scene 42 -> linkrequest::scene 41). The link posts a
// linkevent to the frame, which passes it on to the page concerned as a pageevent.
namespace vemo
{
// Events the device link posts to the page frame.
namespace linkevent
{
constexpr int connection = 0;           // p1: 1 read and committed, 0 lost, other: connecting
constexpr int currentSceneChanged = 35; // the controller chose another scene (shares the code of
                                        // pagerequest::reloadAssignment: both reload that page)
constexpr int firmwareVersion = 48;     // p1 major, p2 minor
constexpr int bootLoaderVersion = 50;   // p1 major, p2 minor
constexpr int firmwareFinished = 54;    // p1: 0 programmed and verified, 1 failed
constexpr int firmwareProgress = 55;    // p1 percent
constexpr int padReport = 57;           // a pad hit, to test a curve with (p1..p3 as padHit)
constexpr int loading = 58;             // p1 1 and p2 1: the dump was asked for; p1 100: committed
constexpr int linkReset = 61;           // p2 1; p3 0: controller lost, 1: update mode (shares the
                                        // code of pagerequest::pageShown, told apart by p2)
constexpr int monitorOn = 63;           // the controller's monitor mode is on: send the curves
constexpr int channelMessage = 67;      // p1 status, p2 data 1, p3 data 2
constexpr int realTimeMessage = 68;     // p1 byte 3, p2 byte 4 of a universal real-time message
constexpr int transferFinished = 77;    // p1 save argument, p3: 0 full save, 1 closing phase
constexpr int timeOut = 89;             // connecting or a command timed out
constexpr int controlReport = 92;       // p1 control 0..28 touched on the controller
constexpr int bootLoaderFound = 95;     // p1 1: outside an update, 0: during one
constexpr int thruProblem = 98;         // p1 0: the Thru port vanished, 1: it could not be opened
constexpr int usb = 104;                // p1 0: plugged in, 1: unplugged
} // namespace linkevent

// Requests the device link handles, forwarded by the page frame.
namespace linkrequest
{
constexpr int curve = 39;              // p1 curve, p2: 1 send and store now, 0 send soon
constexpr int scene = 41;              // p1 scene, p2 sync, p3: 1 store the scene
constexpr int globalParameters = 43;   // p1: 0 send the next one, 1 store
constexpr int repeatParameters = 45;   // p1: 0 send the next one, 1 store
constexpr int bootLoaderUpdate = 52;   // p1 firmware kind
constexpr int mainFirmwareUpdate = 53; // p1 firmware kind
constexpr int factoryReset = 60;       // p1: 0 all settings, 1 the user curves
constexpr int monitorMode = 62;        // p1 mode
constexpr int fullSave = 66;           // p1: 0 from a page, 1 from the quit question
constexpr int padBank = 69;            // p1 bank
constexpr int encoderBank = 71;        // p1 bank
constexpr int editMode = 73;           // p1 on or off
constexpr int selectScene = 74;        // p1 scene
constexpr int openThru = 79;           // p1 output index
constexpr int setThru = 81;            // p1 on or off
constexpr int thruNote = 83;           // p1 velocity, p2 note: played to the Thru port
constexpr int allScenes = 97;          // write every scene and curve
constexpr int bankMode = 101;          // p1: 0 pad bank, 1 scene bank
constexpr int sceneBank = 103;         // p1 scene bank
} // namespace linkrequest

// Requests the pages (and the quit question) post to the page frame.
namespace pagerequest
{
constexpr int reloadCurves = 34;
constexpr int reloadAssignment = 35;
constexpr int reloadResponse = 36;
constexpr int reloadRepeatAndWriteAll = 37; // a loaded file: the last reload, then write it all
constexpr int curve = 40;                   // -> linkrequest::curve
constexpr int scene = 42;                   // -> linkrequest::scene
constexpr int globalParameters = 44;        // -> linkrequest::globalParameters
constexpr int repeatParameters = 46;        // -> linkrequest::repeatParameters
constexpr int firmwareQuestion = 51;        // ask before reprogramming
constexpr int factoryReset = 59;            // -> linkrequest::factoryReset
constexpr int pageShown = 61;               // p1 monitor mode, p2 0 (see linkevent::linkReset)
constexpr int fullSave = 65;                // -> linkrequest::fullSave with 0
constexpr int padBank = 70;                 // -> linkrequest::padBank
constexpr int encoderBank = 72;             // -> linkrequest::encoderBank
constexpr int selectScene = 75;             // -> linkrequest::selectScene
constexpr int firmwareKind = 78;            // p1 monitor shown, p2 firmware kind
constexpr int openThru = 80;                // -> linkrequest::openThru
constexpr int setThru = 82;                 // -> linkrequest::setThru
constexpr int thruNote = 84;                // -> linkrequest::thruNote
constexpr int curveChosen = 87;             // the curves page shows curve p1
constexpr int quitSave = 90;                // the quit question's "save": full save with 1
constexpr int bankMode = 100;               // -> linkrequest::bankMode
constexpr int sceneBank = 102;              // -> linkrequest::sceneBank
constexpr int coverPages = 105;             // p1: 1 dim the pages while a file is written, 0 end
} // namespace pagerequest

// Events the page frame (or the curve editor) posts to a page, and to the quit question.
namespace pageevent
{
constexpr int curvesReloaded = 30;
constexpr int assignmentReloaded = 31;
constexpr int responseReloaded = 32;
constexpr int repeatReloaded = 33;
constexpr int firmwareVersion = 47;   // p1 major, p2 minor
constexpr int bootLoaderVersion = 49; // p1 major, p2 minor
constexpr int padHit = 56;            // a pad hit on the controller: test the curve with it
constexpr int sendCurve = 64;         // the curves page sends its curve
constexpr int transferFinished = 76;  // p3: 0 full save, 1 closing phase
constexpr int pointSelected = 85;     // from the curve editor: p1 x, p2 y, p3 index
constexpr int pointCount = 86;        // from the curve editor: p1 points
constexpr int curveChosen = 88;       // p1 curve: the response page follows the curves page
constexpr int saveEnded = 91;         // to the quit question: p2, p3 as transferFinished
constexpr int controlTouched = 93;    // p1 control: select it on the assignment page
constexpr int padTouched = 94;        // p1 pad: select it on the response page
constexpr int bootLoaderFound = 96;   // p1 as linkevent::bootLoaderFound
constexpr int thruProblem = 99;       // p1 as linkevent::thruProblem
} // namespace pageevent
} // namespace vemo

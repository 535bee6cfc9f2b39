// Every edit a user can make, on every page, reaches the controller: driven through the real
// control, from the situations a user meets it in, against the virtual controller through the
// real frame, pages and device link. One table of edits; every edit runs from every start.
#include "journeys/EditTable.h"

#include <string>
#include <tuple>
#include <vector>

namespace vemo::everyedit
{
namespace
{
enum class Start
{
    firstRead,               // the first action after the first configuration read
    afterReplug,             // pulled out, plugged in again and read again
    afterSceneAndPageSwitch, // another scene shown, another page and back
    afterFileLoad,           // a file loaded and written to the controller
    syncOff                  // "Sync" switched off first (assignment page only)
};

const char* nameOf (Start s)
{
    switch (s)
    {
        case Start::firstRead: return "FirstRead";
        case Start::afterReplug: return "AfterReplug";
        case Start::afterSceneAndPageSwitch: return "AfterSceneAndPageSwitch";
        case Start::afterFileLoad: return "AfterFileLoad";
        case Start::syncOff: return "SyncOff";
    }
    return "?";
}

class EveryEdit : public frametest::FrameTest
    , public EditDriver
    , public ::testing::WithParamInterface<std::tuple<int, Start>>
{
public:
    void failed (const std::string& what) override { FAIL() << what; }

    void enter (Start start, Page page)
    {
        waitForRead();
        switch (start)
        {
            case Start::firstRead: break;
            case Start::afterReplug: replug(); break;
            case Start::afterSceneAndPageSwitch:
                show (Page::assignment);
                choose (assignment().sceneList(), 2);
                pageTicks (2);
                show (page == Page::repeat ? Page::response : Page::repeat);
                break;
            case Start::afterFileLoad: loadFile(); break;
            case Start::syncOff:
                show (Page::assignment);
                toggle (assignment().syncSwitch(), false);
                break;
        }
        show (page);
    }
};

//==============================================================================
TEST_P (EveryEdit, ReachesTheControllerIsStoredAndTheQuitDecisionTellsTheTruth)
{
    const auto& row = rows()[(size_t) std::get<0> (GetParam())];
    const Start start = std::get<1> (GetParam());
    if (start == Start::syncOff && row.page != Page::assignment)
        GTEST_SKIP() << "only the assignment page has \"Sync\"";

    enter (start, row.page);
    if (HasFatalFailure())
        return;
    if (row.prepare != nullptr)
    {
        row.prepare (*this);
        leave (row.page);
        settle();
        show (row.page);
    }
    const auto before = ConfigImage();
    ASSERT_EQ (describe (settingDifferences (working(), before)), "")
        << "before the edit the controller's working memory already differs from the editor";
    EXPECT_EQ (quitAsks(), ! settingDifferences (stored(), before).empty())
        << "before the edit: the quit decision does not match the controller's stored memory";

    row.edit (*this);
    if (HasFatalFailure())
        return;
    leave (row.page);
    settle();

    // The edit changed its bytes and no others.
    const auto edited = ConfigImage();
    const auto changed = carriedDifferences (before, edited);
    const auto named = row.bytes (*this);
    std::vector<int> outside;
    for (int o : changed)
    {
        bool inside = isNavigation (o);
        for (const auto& r : named)
            inside = inside || (o >= r.offset && o < r.offset + r.length);
        if (! inside)
            outside.push_back (o);
    }
    std::vector<int> changedSettings;
    for (int o : changed)
        if (! isNavigation (o))
            changedSettings.push_back (o);
    EXPECT_FALSE (changedSettings.empty()) << "the edit changed nothing in the editor";
    EXPECT_EQ (describe (outside), "") << "the edit changed bytes outside its own";

    // The controller's working memory holds the edit, and nothing else that the wire carries moved.
    EXPECT_EQ (describe (settingDifferences (working(), edited)), "") << "after the send, the controller's working memory differs";
    EXPECT_EQ (quitAsks(), ! settingDifferences (stored(), edited).empty())
        << "after the send: the quit decision does not match the controller's stored memory";

    if (! row.controllerStoresItself)
    {
        save (row.page);
        EXPECT_EQ (describe (settingDifferences (working(), ConfigImage())), "") << "after the save, the working memory differs";
        EXPECT_EQ (quitAsks(), ! settingDifferences (stored(), ConfigImage()).empty())
            << "after \"Save To Vemo\": the quit decision does not match the controller's stored memory";
        std::vector<int> notStored;
        for (int o : changedSettings)
        {
            const auto mask = carriedBits (edited, stored());
            if (((stored()[(size_t) o] ^ edited[(size_t) o]) & mask[(size_t) o]) != 0)
                notStored.push_back (o);
        }
        EXPECT_EQ (describe (notStored), "") << "\"Save To Vemo\" did not store the edit";
    }

    // A power cycle and a new read show the edit again.
    replug();
    if (HasFatalFailure())
        return;
    std::vector<int> lost;
    const auto mask = carriedBits (edited, ConfigImage());
    for (int o : changedSettings)
        if (((ConfigImage()[(size_t) o] ^ edited[(size_t) o]) & mask[(size_t) o]) != 0)
            lost.push_back (o);
    EXPECT_EQ (describe (lost), "") << "after a power cycle and a new read the edit is gone";
    EXPECT_FALSE (quitAsks()) << "right after a read nothing is unsaved";
}

std::vector<int> rowIndexes()
{
    std::vector<int> r;
    for (int i = 0; i < (int) EveryEdit::rows().size(); ++i)
        r.push_back (i);
    return r;
}

INSTANTIATE_TEST_SUITE_P (Table, EveryEdit,
                          ::testing::Combine (::testing::ValuesIn (rowIndexes()),
                                              ::testing::Values (Start::firstRead, Start::afterReplug, Start::afterSceneAndPageSwitch,
                                                                 Start::afterFileLoad, Start::syncOff)),
                          [] (const ::testing::TestParamInfo<std::tuple<int, Start>>& info) {
                              return std::string (EveryEdit::rows()[(size_t) std::get<0> (info.param)].name) + "_" + nameOf (std::get<1> (info.param));
                          });
} // namespace
} // namespace vemo::everyedit

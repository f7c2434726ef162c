/*
 * Checks when a GUT_PropertyPanel refreshes, using a subclass that counts its callbacks. Notices
 * reach the panel from two sides: the dope sheet proxy of a document's project, whose observer
 * list it joins through Initialize, and the process-wide cell iterator, which reaches it even
 * without a document. A hidden panel lets both kinds pass and catches up with one refresh when
 * shown. The cell iterator outlives each test, so a test that points it at a scene must clear it
 * again before its document goes. The last test covers the guard against a commit that re-enters
 * itself.
 */
#include "GUI/Windows/GUT_PropertyPanel.h"
#include "GUI/Windows/tests/WindowsTestDocument.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace {
// Refresh, RefreshForFrameChange and SetWorkingDoc replace the base's versions and just record the
// call. OnUpdateCellIterator records and then forwards, so it is the base's real dispatch that
// decides which counter moves.
struct CountingPanel : GUT_PropertyPanel
{
    CountingPanel()
        : GUT_PropertyPanel(nullptr, "counting")
    {}
    void Refresh() override { ++refreshes; }
    void RefreshForFrameChange() override { ++frameRefreshes; }
    void SetWorkingDoc(QUI_DocumentInterface* doc) override { docs.push_back(doc); }
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override
    {
        // Stored before the base runs, so a notice that leads to no refresh still leaves its state
        // behind.
        states.push_back(data.state);
        values.push_back({data.value, data.flag, data.extra});
        GUT_PropertyPanel::OnUpdateCellIterator(data);
    }
    void OnEditLostFocus() override
    {
        // Counted before the nested call, so a second run started from inside the first would show
        // in the total.
        ++commits;
        if (nested)
            nested();
    }
    // Clears what is compared row by row. The lists `values` and `docs` and the commit count
    // survive, and the first test reads `values` after its loops on the strength of that.
    void Reset()
    {
        refreshes = frameRefreshes = 0;
        states.clear();
    }
    int refreshes = 0;
    int frameRefreshes = 0;
    int commits = 0;
    std::function<void()> nested;
    std::vector<QUI_DocumentInterface*> docs;
    std::vector<int> states;
    std::vector<std::vector<int>> values;
};

const std::vector<AS_DopeSheetObserverInterface*>& Observers(WindowsTestDocument& doc)
{
    return doc.project->GetDopeSheetNotifProxy()->GetObservers();
}

bool Observes(WindowsTestDocument& doc, const GUT_PropertyPanel* panel)
{
    // The list holds interface pointers, so the panel is converted to that base before comparing;
    // the interface part of an object need not start at the object's own address.
    const auto& list = Observers(doc);
    return std::find(list.begin(), list.end(), static_cast<const AS_DopeSheetObserverInterface*>(panel)) != list.end();
}
} // namespace

TEST(GUT_PropertyPanel, scene_notices_reach_a_visible_panel_as_its_table_says)
{
    WindowsTestDocument doc;
    AS_DopeSheetLevelObj* current = new AS_DopeSheetLevelObj(1, eVectorDrawingLevel);
    AS_DopeSheetLevelObj* other = new AS_DopeSheetLevelObj(2, eVectorDrawingLevel);
    doc.scene->AddLevel(current);
    doc.scene->AddLevel(other);
    AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
    cursor.Initialize(doc.scene, doc.scene->GetSPCompositionOrder());
    // The cursor takes a visual index and not a level id, so id 1 is looked up in the composition
    // order. This makes `current` the current level, which the two rename rows depend on.
    cursor.SetCurrentPos(0, doc.scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, 1));

    CountingPanel panel;
    panel.Initialize(&doc);
    panel.show();
    using D = AS_DopeSheetUpdateData;
    // Refresh is a refresh made directly. Selection is also one refresh, but it arrives through
    // OnUpdateCellIterator with state 2, so `states` tells the two apart.
    enum Expect { None, Refresh, Selection };
    const struct
    {
        const char* name;
        int subject;
        D::enNotifKind kind;
        AS_DopeSheetLevelObj* level;
        Expect expect;
    } rows[] = {
        {"scene added", D::eSceneSubject, D::eSceneAdded, nullptr, Selection},
        {"scene deleted", D::eSceneSubject, D::eSceneDeleted, nullptr, Selection},
        {"current scene changed", D::eSceneSubject, D::eCurrentSceneChanged, nullptr, Selection},
        {"scene reordered", D::eSceneSubject, D::eSceneReordered, nullptr, None},
        {"kind 6 in any category", D::eDrawingSubject, D::eCurrentSceneChanging, nullptr, None},
        {"level removed", D::eLevelSubject, D::eLevelRemoved, nullptr, Selection},
        {"levels added", D::eLevelSubject, D::eLevelsAdded, nullptr, Selection},
        {"level created", D::eLevelSubject, D::eLevelsCreated, nullptr, Selection},
        {"the current level renamed", D::eLevelSubject, D::eLevelNameChanged, current, Refresh},
        {"another level renamed", D::eLevelSubject, D::eLevelNameChanged, other, None},
        {"another level notice", D::eLevelSubject, D::eNoKind, nullptr, None},
        {"drawing", D::eDrawingSubject, D::eNoKind, nullptr, Refresh},
        {"timing", D::eTimingSubject, D::eNoKind, nullptr, Refresh},
        {"preferences", D::ePreferencesSubject, D::eNoKind, nullptr, Refresh},
        {"effect", D::eEffectSubject, D::eNoKind, nullptr, Refresh},
        {"spline point deleted", D::eSceneElementSubject, D::eSplinePointDeleted, nullptr, Selection},
        {"a peg moved", D::eSceneElementSubject, D::eNoKind, nullptr, Refresh},
        {"composition order", D::eCompositionOrderSubject, D::eNoKind, nullptr, None},
        {"animation settings", D::eAnimSettingsSubject, D::eNoKind, nullptr, None},
        {"scene transition", D::eSceneTransitionSubject, D::eNoKind, nullptr, None},
        {"no subject", D::eNoSubject, D::eNoKind, nullptr, None},
    };
    // The hidden pass sends the same notices and expects nothing from them. For example "level
    // removed" gives one refresh and states {2} while visible, then zero and {} while hidden.
    for (bool visible : {true, false}) {
        panel.setVisible(visible);
        for (const auto& row : rows) {
            panel.Reset();
            D data;
            data.subject = row.subject;
            data.kind = row.kind;
            data.scene = doc.scene;
            data.level = row.level;
            doc.project->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
            const Expect expect = visible ? row.expect : None;
            EXPECT_EQ(panel.refreshes, expect == None ? 0 : 1) << row.name << (visible ? "" : " (hidden)");
            EXPECT_EQ(panel.states, expect == Selection ? std::vector<int>{2} : std::vector<int>{})
                << row.name << (visible ? "" : " (hidden)");
        }
    }
    // The last entry comes from the visible pass, from "spline point deleted", as the hidden pass
    // adds none. A selection notice made by the panel itself carries value -1 with flag and extra
    // at 0.
    EXPECT_EQ(panel.values.back(), (std::vector<int>{-1, 0, 0}));
    panel.Initialize(nullptr);
    // The singleton would otherwise keep pointing at a scene that is destroyed with `doc` at the
    // end of the test.
    cursor.Initialize(nullptr, nullptr);
}

TEST(GUT_PropertyPanel, cell_notices_refresh_a_visible_panel_and_showing_catches_up)
{
    // Initialize is not called here: cell notices must arrive without a working document.
    CountingPanel panel;
    // A state asks for a full refresh, a frame refresh or neither, and no row asks for both. State
    // 7, cast from a plain number, must be ignored.
    const struct
    {
        AS_CellIteratorObserverData::State state;
        int refreshes;
        int frameRefreshes;
    } rows[] = {{AS_CellIteratorObserverData::ePositionMoved, 1, 0},
                {AS_CellIteratorObserverData::eTransitionPlaybackStep, 0, 0},
                {AS_CellIteratorObserverData::eSelectionChanged, 1, 0},
                {AS_CellIteratorObserverData::eGeneralUpdate, 1, 0},
                {AS_CellIteratorObserverData::ePlaybackFrameAdvanced, 0, 1},
                {AS_CellIteratorObserverData::ePlaybackControlsStep, 0, 1},
                {AS_CellIteratorObserverData::ePlaybackStopped, 1, 0},
                {AS_CellIteratorObserverData::State(7), 0, 0}};
    AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
    for (const auto& row : rows) {
        panel.Reset();
        cursor.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(row.state));
        EXPECT_EQ(panel.refreshes + panel.frameRefreshes, 0) << "hidden, state " << row.state;
    }
    panel.Reset();
    // Eight notices were passed over while hidden; showing makes up for them with a single
    // Refresh, not one per notice.
    panel.show();
    EXPECT_EQ(panel.refreshes, 1);
    for (const auto& row : rows) {
        panel.Reset();
        cursor.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(row.state));
        EXPECT_EQ(panel.refreshes, row.refreshes) << "state " << row.state;
        EXPECT_EQ(panel.frameRefreshes, row.frameRefreshes) << "state " << row.state;
    }
}

TEST(GUT_PropertyPanel, initialize_moves_the_panel_between_projects_and_to_the_end_of_the_list)
{
    WindowsTestDocument first, second, bare(false);
    // Does nothing with a notice. It takes a place in the list so that the panel's own place can
    // be seen to change.
    struct Other : AS_DopeSheetObserverInterface
    {
        void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData&) override {}
    } other;
    CountingPanel panel;
    panel.Initialize(&first);
    first.project->GetDopeSheetNotifProxy()->AddObserver(&other);
    // Initializing again with the same document must not enter the panel twice. The list goes from
    // cursor, panel, other to cursor, other, panel, so its size stays 3.
    panel.Initialize(&first);
    // The global cell iterator first, then the other observer and the panel.
    ASSERT_EQ(Observers(first).size(), 3u);
    EXPECT_EQ(Observers(first).back(), &panel);

    panel.Initialize(&second);
    EXPECT_FALSE(Observes(first, &panel));
    EXPECT_TRUE(Observes(second, &panel));

    // The panel has to leave the second project's list and still take `bare` as its working
    // document.
    panel.Initialize(&bare);
    EXPECT_FALSE(Observes(second, &panel));
    EXPECT_EQ(panel.GetWorkingDoc(), &bare);
    panel.Initialize(nullptr);
    // SetWorkingDoc runs once per Initialize, also for the repeated document and for null.
    EXPECT_EQ(panel.docs, (std::vector<QUI_DocumentInterface*>{&first, &first, &second, &bare, nullptr}));
    EXPECT_EQ(panel.GetWorkingDoc(), nullptr);
    // `other` is destroyed before `first`, so it has to leave the list or the project would keep a
    // dangling pointer.
    first.project->GetDopeSheetNotifProxy()->RemoveObserver(&other);
}

TEST(GUT_PropertyPanel, a_panel_deleted_without_initialize_null_leaves_the_project)
{
    WindowsTestDocument doc;
    // Held by reference, so the later size() calls see the live list.
    auto& cursorObservers = AS_GlobalCellIteratorObservable::GetInstance().GetObservers();
    const std::size_t before = cursorObservers.size();
    {
        // The inner scope ends the panel's life while the document still exists, so its destructor
        // alone has to take it off both lists.
        CountingPanel panel;
        panel.Initialize(&doc);
        EXPECT_TRUE(Observes(doc, &panel));
        EXPECT_EQ(cursorObservers.size(), before + 1);
    }
    // Only the project's own first observer, the global cell iterator, stays.
    EXPECT_EQ(Observers(doc).size(), 1u);
    EXPECT_EQ(cursorObservers.size(), before);
    // A document that goes first takes its project with it; the panel then
    // touches neither.
    auto gone = std::make_unique<WindowsTestDocument>();
    CountingPanel panel;
    panel.Initialize(gone.get());
    gone.reset();
    EXPECT_EQ(panel.GetWorkingDoc(), nullptr);
}

TEST(GUT_BasePanelDlg, a_commit_that_loses_the_focus_again_is_not_run_twice)
{
    CountingPanel panel;
    QLineEdit field(&panel);
    QObject::connect(&field, &QLineEdit::returnPressed, &panel, &GUT_BasePanelDlg::OnLineEditLostFocus);
    // Signals within one thread are delivered at once, so this emission re-enters the slot while
    // the first commit is running. Without a guard the two would call each other without end.
    panel.nested = [&] { emit field.returnPressed(); };
    emit field.returnPressed();
    EXPECT_EQ(panel.commits, 1);
    // The guard must be released when the outer commit returns: a later, separate Return counts as
    // commit 2.
    panel.nested = nullptr;
    emit field.returnPressed();
    EXPECT_EQ(panel.commits, 2);
}

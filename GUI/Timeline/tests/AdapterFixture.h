/*
 * Builds a small project from a text description, binds it to the application's global cell
 * iterator and connects a layer list to both. A test calls Bind first, since the other helpers use
 * the project, scene, order and list it sets. Edits are then checked by comparing text digests of
 * the project before and after undo and redo. The iterator is shared by the whole process, so
 * TearDown unbinds it for the next test.
 */
#pragma once

// The adapter over a project built in memory, bound to the application's
// cell iterator, with the small helpers its tests share.

#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"

#include "GUI/TimelineControls/TL_LayerKinds.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "Service/Persistence/UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace AdapterTests {

inline AS_GlobalCellIteratorObservable& Global()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

class CountingListener : public TL_Listener
{
public:
    // Keeps the codes in the order they arrive, repeats included, so a test can check both number
    // and sequence.
    void OnNotified(TL_Notifier*, int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

class AdapterTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The list goes first, because it was connected to the global iterator that is unbound
        // next.
        list.reset();
        Global().Initialize(nullptr, nullptr);
    }

    void Bind(const std::string& description)
    {
        // The old list is connected to the old project, so it has to go before the assignment
        // below destroys that project.
        list.reset();
        project = SceneTests::BuildProject(description);
        scene = project->GetCurrentDopeSheet();
        order = scene->GetSPCompositionOrder();
        Global().Initialize(scene, order);
        list = std::make_unique<TL_LumwickLayerList>();
        list->ConnectToDataSet(project.get(), &Global(), nullptr);
    }
    // A level the harness has no statement for, put under parent (or at
    // the end of the top level).
    template <class Level>
    Level* Add(Level* level, const char* parent = nullptr, bool note = false)
    {
        return AddUnder(level, parent ? SceneTests::LevelNamed(*scene, parent) : nullptr, note);
    }
    template <class Level>
    Level* AddUnder(Level* level, AS_DopeSheetLevelObj* above, bool note = false)
    {
        // The level is added before its index is looked up, as the order has to know its id by
        // then. A parent index of -1 stands for the top level.
        scene->AddLevel(level, note);
        order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                            above ? order->GetIdxFromLevelId(above->GetLevelId()) : -1);
        return level;
    }
    // The name must belong to a level of the scene, as the result of the lookup is used directly.
    int Node(const char* name) const
    {
        return order->GetIdxFromLevelId(SceneTests::LevelNamed(*scene, name)->GetLevelId());
    }
    void Rebuild()
    {
        list->MarkForUpdate(true);
        list->Update(true);
    }
    std::string Name(int visibleRow) { return list->GetLayer(visibleRow)->GetName().utf8(); }
    std::vector<std::string> VisibleNames()
    {
        std::vector<std::string> names;
        for (int v = 0; v < list->GetNumberOfLayers(); ++v)
            names.push_back(Name(v));
        return names;
    }
    // Takes its own copy, because GetFirstLayer and GetNextLayer step a cursor kept inside the
    // selection. The walk ends at -1.
    static std::vector<int> Rows(TL_Selection s)
    {
        std::vector<int> rows;
        for (int r = s.GetFirstLayer(); r != -1; r = s.GetNextLayer())
            rows.push_back(r);
        return rows;
    }
    // A current of -2 means none was given: the first row is used, or -1 if there are no rows.
    // Internal({3, 5}) makes 3 current, Internal({3, 5}, 5) makes it 5, and an explicit -1 is
    // passed on as it is.
    TL_Selection Internal(std::vector<int> rows, int current = -2)
    {
        TL_Selection s;
        for (int r : rows)
            s.AddLayer(r);
        s.SetCurrentSelectedLayer(current == -2 ? (rows.empty() ? -1 : rows.front()) : current);
        return s;
    }
    // The rows are internal ones, not the visible rows that Name takes. Listeners are told in a
    // separate call after the selection is set.
    void Select(std::vector<int> internalRows)
    {
        list->SetInternalSelection(Internal(internalRows));
        list->NotifySelectionListeners();
    }

    // The edit records `steps` undo steps, the last under the label; undo
    // gives the model as before, redo as after.
    // The digest without the timeline view flag, which is no model state.
    static std::string Model(const CAnimationSetObj& p)
    {
        // Static, so the pattern is compiled once and not on each call.
        static const std::regex flag(" timeline=[0-9]+");
        return std::regex_replace(SceneTests::Digest(p), flag, "");
    }
    void ExpectSteps(const std::function<void()>& edit, const std::string& label, int steps = 1)
    {
        UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
        const std::string before = Model(*project);
        const std::size_t count = undo.GetUndoCount();
        edit();
        // The count must grow by exactly the given steps: from 4 to 6 for an edit of 2. A failed
        // ASSERT leaves this helper but not the test that called it, and skips the undo part,
        // which would otherwise undo steps the edit did not make.
        ASSERT_EQ(undo.GetUndoCount(), count + std::size_t(steps)) << label;
        EXPECT_EQ(undo.GetUndoLabel().utf8(), label);
        // Taken before the undos, as it is what the redos have to bring back.
        const std::string after = Model(*project);
        for (int i = 0; i < steps; ++i)
            undo.Undo();
        EXPECT_EQ(Model(*project), before) << label << ": undone";
        for (int i = 0; i < steps; ++i)
            undo.Redo();
        EXPECT_EQ(Model(*project), after) << label << ": redone";
    }

    // Declared before the list and so destroyed after it, which keeps the list from outliving the
    // project it is connected to.
    std::unique_ptr<CAnimationSetObj> project;
    // Borrowed from the project, like the order below; both are replaced at the next Bind.
    CDopeSheetObj* scene = nullptr;
    AS_SPCompositionOrder* order = nullptr;
    std::unique_ptr<TL_LumwickLayerList> list;
};

// Walk and Run name Top after the < sign, while Back names no parent, so tests get nested and
// top-level layers in one scene.
inline constexpr const char* kTree = "scene Main\n"
                    "peg Top: rot 0=0 9=1\n"
                    "vector Walk < Top: A A B\n"
                    "vector Run < Top: C\n"
                    "vector Back: D D D D\n";

} // namespace AdapterTests

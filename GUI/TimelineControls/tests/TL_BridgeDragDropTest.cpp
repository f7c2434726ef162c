/*
 * Runs drags into and out of a timeline window with scripted drag sources in place of the
 * platform's drag loop. Incoming drags go through DragOnto to the window of a DragBridge: the
 * first position arrives as a continue call, later ones as moves, a drop as a button release, and
 * a refusal as a pause or as nothing. The window sets its drag support from inside those calls,
 * and this decides the resulting mode. Outgoing drags start with StartDrag on an object made by
 * Selection, can land on CellsTarget, and are checked through the project's undo manager.
 */
#include "GUI/Timeline/Base/TL_DDDragObject.h"
#include "GUI/TimelineControls/TL_BasicWindowQT.h"
#include "GUI/TimelineControls/TL_VisualControl.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragObjectType.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "Service/DragDrop/Qt/DD_QtComponent.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The bridge's side of drag and drop: drags of the program over a timeline
// window reach it as mouse calls, and a view's drag runs as one undo step.
namespace {

// Returned by each left press to give its window a capture, which is how a sibling view shows that
// it is dragging.
struct Grab : TL_GenericVisualControl
{
    Grab()
        : TL_GenericVisualControl(nullptr)
    {}
    void Draw(TL_GraphicToolbox*, int, int, int, int, int, int) override {}
};

class DragWindow : public TL_BasicWindow
{
public:
    std::vector<std::string> log;
    // The answer given on every continue and move call: 1 move, 2 copy, 3 both, 0 nothing.
    unsigned long support = 1;
    // Runs inside the release, while the window's drag object still exists.
    std::function<void()> onDrop;
    Grab grab;

    static std::string At(const char* what, int x, int y)
    {
        return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y);
    }
    TL_VisualControl* OnLeftButtonDown(int, int, Flags) override { return &grab; }
    void OnContinueMouseOperation(int x, int y, Flags, TL_VisualControl*) override
    {
        log.push_back(At("continue", x, y));
        SetDragSupport(support);
    }
    void OnMouseMove(int x, int y, Flags, TL_VisualControl*) override
    {
        log.push_back(At("move", x, y));
        SetDragSupport(support);
    }
    void OnPauseMouseOperation(TL_VisualControl*) override { log.push_back("pause"); }
    void OnLeftButtonUp(int x, int y, Flags, TL_VisualControl*) override
    {
        log.push_back(At("up", x, y));
        if (onDrop)
            onDrop();
    }
    void OnExternalDrop(unsigned long kinds) override { log.push_back("external " + std::to_string(kinds)); }
};

// A timeline window built in a parent, taking vector levels.
struct DragBridge
{
    explicit DragBridge(TL_BasicWindow* exclude = nullptr)
    {
        impl = new TL_BasicWindowQT;
        window.SetImplementation(impl);
        TL_DDDragObjectTypes types;
        types.AddObjectType(*DD_DragVectorLevelDescriptor::s_pObjectType);
        // A drag of cells travels as a level list; without this kind the window would refuse its
        // own drags.
        types.AddObjectType(*DD_DragLevelDescriptorList::s_pObjectType);
        window.SetDragObjectTypes(types);
        if (exclude)
            window.AddDragExcludeWindow(exclude);
        impl->CreateQTWindow(&parent, 0);
        parent.resize(200, 60);
        impl->GetWidget()->resize(200, 60);
    }
    QWidget parent;
    DragWindow window;
    TL_BasicWindowQT* impl = nullptr;
};

DD_DropMode Offer(bool copy, bool move)
{
    // Starts from nothing allowed and then sets copy and move, so link stays refused.
    DD_DropMode mode = DD_DropReceiver::Nothing();
    mode.SetDrop(DD_DropMode::eCopy, copy);
    mode.SetDrop(DD_DropMode::eMove, move);
    return mode;
}

// Drags a vector level from elsewhere in the program onto the widget.
DD_DropMode DragOnto(QWidget* widget, DD_DragObject& object, std::vector<QPoint> points,
                     Qt::KeyboardModifiers keys = {})
{
    DD_DragSource source;
    source.SetNativeDragSource(new CvnScriptedDragSource(widget, std::move(points), keys));
    // The source offers both kinds, so a result of only one comes from the window's support and
    // the keys.
    return source.DoDragAndDrop(Offer(true, true), object);
}

// The services' own answer: refused while a file dialog is open.
class PlainServices : public QUI_AppServices
{
public:
    PlainServices() { QUI_AppServices::Install(this); }
    ~PlainServices() override { QUI_AppServices::Install(nullptr); }
    QUI_DocumentInterface* GetWorkingDoc() const override { return nullptr; }
    QUI_LayoutManagerInterface* GetLayoutManager() const override { return nullptr; }
    UI_Accelerators* GetAccelerators() const override { return nullptr; }
};

class PreventingServices : public PlainServices
{
public:
    bool GetPreventExternalDrop() const override { return true; }
};

// Gives the undo step something to hold without touching the project; executing it yields another
// one like it.
class NoOp : public UT_Command
{
public:
    UT_Command* Execute() override { return new NoOp; }
};

// A widget elsewhere that takes dragged cells, recording its change as the
// drop's part of the undo step.
class CellsTarget : public DD_DropReceiver
{
public:
    explicit CellsTarget(CAnimationSetObj& project)
        : m_project(project)
    {
        widget.resize(50, 50);
        AddSupportedObject(*DD_DragLevelDescriptorList::s_pObjectType);
        ConnectTo(DD_QtComponent(&widget));
    }
    DD_DropMode DragEnter(const DD_DragMessage&, const DD_DragObjectDescriptor&) override { return Offer(true, true); }
    DD_DropMode DragOver(const DD_DragMessage&, const DD_DragObjectDescriptor&) override { return Offer(true, true); }
    bool DropObject(const DD_DropMode&, DD_DragObject&) override
    {
        // Called before the change is recorded, while the drag is still running, so a test can
        // look at the source window in mid-drop.
        if (whileDropping)
            whileDropping();
        // The label must not survive: the finished step is expected to be called Move or Copy
        // after the drag.
        m_project.GetUndoRedoManager()->AddUndo(new NoOp, UT_String("inner"));
        return true;
    }
    QWidget widget;
    std::function<void()> whileDropping;

private:
    CAnimationSetObj& m_project;
};

// Owns a small project and makes drag objects from it. The project must outlive the drag, and its
// undo manager shows what the drag recorded.
struct Selection
{
    Selection()
        : project(SceneTests::BuildProject("scene Main\nvector Walk: A A B\n"))
    {}
    TL_DDDragObject* Make()
    {
        CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
        const AS_COVisIdxCol levels{AS_COVisIdx(AS_COVisIdx::eGroup1, 0)};
        return new TL_DDDragObject(*scene, *scene->GetSPCompositionOrder(), levels, 0, 2, project.get(), true);
    }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }
    std::unique_ptr<CAnimationSetObj> project;
};

} // namespace

TEST(TL_QTWindowWidgetDrops, a_drop_reaches_the_window_as_a_release_at_the_last_drag_position)
{
    DragBridge b;
    // The window's drag object lives for the drop only: what it holds is
    // read during the drop.
    bool seen = false;
    // These keep addresses and a copy of the mode for the checks after the drop, when the drag
    // object is gone; the pointers are only compared.
    const DD_DragObjectDescriptor* seenDescriptor = nullptr;
    const DD_DropReceiver* seenReceiver = nullptr;
    DD_DropMode seenMode;
    b.window.onDrop = [&] {
        const auto* object = dynamic_cast<TL_DDDragObject*>(b.window.GetDragObject());
        seen = object != nullptr;
        if (object && object->GetNativeDragObject())
            seenDescriptor = object->GetNativeDragObject()->GetDragObjectDescriptor();
        if (object)
            seenReceiver = object->GetDropReceiver();
        seenMode = *b.window.GetDropMode();
    };
    // Kept by address to prove that the drop moves this very descriptor instead of copying it; the
    // source object ends up with none.
    auto* descriptor = new DD_DragVectorLevelDescriptor(1, true);
    DD_DragObject object(nullptr, descriptor, nullptr, nullptr, 0);
    const DD_DropMode done = DragOnto(b.impl->GetWidget(), object, {{10, 5}, {20, 6}});

    // The release has no point of its own in the script and repeats the last one, 20,6.
    EXPECT_EQ(b.window.log, (std::vector<std::string>{"continue 10,5", "move 20,6", "up 20,6"}));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seenDescriptor, descriptor) << "the parts move into the window's own drag object";
    EXPECT_EQ(seenReceiver, b.impl->GetWidget());
    EXPECT_TRUE(seenMode.IsMove());
    EXPECT_FALSE(seenMode.IsCopy());
    EXPECT_EQ(object.GetDragObjectDescriptor(), nullptr);
    EXPECT_EQ(b.window.GetDragObject(), nullptr) << "deleted after the drop";
    EXPECT_TRUE(done.IsMove());
}

TEST(TL_QTWindowWidgetDrops, the_views_drag_support_decides_and_other_kinds_never_arrive)
{
    struct Case
    {
        const char* name;
        unsigned long support;
        Qt::KeyboardModifiers keys;
        bool copy, move;
    };
    const Case cases[] = {
        {"move", 1, {}, false, true},
        {"copy only", 2, {}, true, false},
        {"both, the copy key", 3, Qt::AltModifier, true, false},
        {"nothing", 0, {}, false, false},
    };
    for (const Case& c : cases) {
        // A new window for each case, so the log and the drag support start fresh.
        DragBridge b;
        b.window.support = c.support;
        DD_DragObject object(nullptr, new DD_DragVectorLevelDescriptor(1, true), nullptr, nullptr, 0);
        const DD_DropMode done = DragOnto(b.impl->GetWidget(), object, {{3, 3}}, c.keys);
        EXPECT_EQ(done.IsCopy(), c.copy) << c.name;
        EXPECT_EQ(done.IsMove(), c.move) << c.name;
        if (c.support == 0) {
            // With support 0 the drop never comes: the window hears a pause where the release
            // would have been.
            EXPECT_EQ(b.window.log, (std::vector<std::string>{"continue 3,3", "pause"})) << c.name;
        }
    }

    DragBridge b;
    // The peg kind is not in the window's list, so the drag is refused before any call, even a
    // pause.
    DD_DragObject peg(nullptr, new DD_DragPegLevelDescriptor(1, true), nullptr, nullptr, 0);
    EXPECT_FALSE(DragOnto(b.impl->GetWidget(), peg, {{3, 3}}).IsDrop());
    EXPECT_TRUE(b.window.log.empty()) << "a kind the window did not list";
}

TEST(TL_QTWindowWidgetDrops, refused_while_the_application_prevents_it_or_a_sibling_view_drags)
{
    {
        PreventingServices services;
        DragBridge b;
        DD_DragObject object(nullptr, new DD_DragVectorLevelDescriptor(1, true), nullptr, nullptr, 0);
        EXPECT_FALSE(DragOnto(b.impl->GetWidget(), object, {{3, 3}}).IsDrop());
        EXPECT_EQ(b.window.log, std::vector<std::string>{"pause"}) << "entering reached nothing";

        // The refusal names every kind, whatever a fresh drop mode allows.
        const DD_DragVectorLevelDescriptor descriptor(1, true);
        // Called directly to see each kind of the refusal by itself; the finished drag above only
        // tells that nothing was dropped.
        const DD_DropMode refusal = b.impl->GetWidget()->DragEnter(DD_DragMessage(), descriptor);
        EXPECT_FALSE(refusal.IsCopy());
        EXPECT_FALSE(refusal.IsMove());
        EXPECT_FALSE(refusal.IsLink());
    }
    {
        PlainServices services;
        DragBridge b;
        // A global flag that outlasts the block, so it is cleared by hand below; the second drag
        // then shows that the refusal ends with it.
        GUT_FileDialog::g_inFileDialog = true;
        DD_DragObject object(nullptr, new DD_DragVectorLevelDescriptor(1, true), nullptr, nullptr, 0);
        EXPECT_FALSE(DragOnto(b.impl->GetWidget(), object, {{3, 3}}).IsDrop()) << "while a file dialog is open";
        GUT_FileDialog::g_inFileDialog = false;
        DD_DragObject again(nullptr, new DD_DragVectorLevelDescriptor(1, true), nullptr, nullptr, 0);
        EXPECT_TRUE(DragOnto(b.impl->GetWidget(), again, {{3, 3}}).IsMove()) << "and taken once it is closed";
    }
    // Declared before the window that excludes it, so it is destroyed after it. No services are
    // installed any more, which leaves the sibling's capture as the reason for the refusal.
    DragBridge sibling;
    DragBridge b(&sibling.window);
    QTest::mousePress(sibling.impl->GetWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_NE(sibling.window.GetCaptureControl(), nullptr);
    DD_DragObject object(nullptr, new DD_DragVectorLevelDescriptor(1, true), nullptr, nullptr, 0);
    EXPECT_FALSE(DragOnto(b.impl->GetWidget(), object, {{3, 3}, {4, 4}}).IsDrop());
    EXPECT_TRUE(b.window.log.empty());
    QTest::mouseRelease(sibling.impl->GetWidget(), Qt::LeftButton, {}, QPoint(2, 2));
}

TEST(TL_QTWindowWidgetDrags, a_drag_that_lands_elsewhere_is_one_undo_step_named_by_its_kind)
{
    struct Case
    {
        const char* name;
        Qt::KeyboardModifiers keys;
        const char* external;
        const char* label;
    };
    const Case cases[] = {
        {"move", {}, "external 1", "Move"},
        {"copy", Qt::AltModifier, "external 2", "Copy"},
    };
    for (const Case& c : cases) {
        // A new project for each case, so its undo count starts at 0 and a single step reads 1.
        Selection s;
        DragBridge b;
        CellsTarget target(*s.project);
        bool ownDragSeen = false;
        target.whileDropping = [&] { ownDragSeen = b.window.GetDragObject() != nullptr; };
        // Must exist before StartDrag, which then follows this script and returns only when the
        // drag is over.
        CvnScriptedDrags drags(&target.widget, {{5, 5}}, c.keys);
        b.impl->StartDrag(s.Make());
        EXPECT_EQ(drags.GetRecord().runs, 1) << c.name;
        EXPECT_EQ(b.window.log, std::vector<std::string>{c.external}) << c.name;
        EXPECT_TRUE(ownDragSeen) << "the window sees its own drag: " << c.name;
        EXPECT_FALSE(s.Undo().IsUndoMarkOpen()) << c.name;
        // The target added a command of its own during the drop, yet it ends up inside the drag's
        // step and adds no second one.
        EXPECT_EQ(s.Undo().GetUndoCount(), 1u) << c.name;
        EXPECT_EQ(s.Undo().GetUndoLabel().utf8(), c.label) << c.name;
        EXPECT_EQ(b.window.GetDragObject(), nullptr) << c.name;
    }
}

TEST(TL_QTWindowWidgetDrags, a_cancelled_drag_changes_nothing_and_a_drag_onto_itself_is_no_external_drop)
{
    Selection s;
    {
        DragBridge b;
        CellsTarget target(*s.project);
        // The last argument makes the drag end without a drop; neither an open mark nor an empty
        // step may remain.
        CvnScriptedDrags drags(&target.widget, {{5, 5}}, {}, false);
        b.impl->StartDrag(s.Make());
        EXPECT_TRUE(b.window.log.empty());
        EXPECT_FALSE(s.Undo().IsUndoMarkOpen());
        EXPECT_EQ(s.Undo().GetUndoCount(), 0u);
    }
    {
        DragBridge b;
        // The window is its own target here, so it gets the ordinary drop calls and no external
        // one.
        CvnScriptedDrags drags(b.impl->GetWidget(), {{5, 5}, {9, 5}});
        b.impl->StartDrag(s.Make());
        EXPECT_EQ(b.window.log, (std::vector<std::string>{"continue 5,5", "move 9,5", "up 9,5"}));
    }
    {
        // A drag object without a project is not dragged.
        DragBridge b;
        CellsTarget target(*s.project);
        CvnScriptedDrags drags(&target.widget, {{5, 5}});
        b.impl->StartDrag(new TL_DDDragObject(*new DD_DragObject));
        // The drag isn't even started, so the script has no runs.
        EXPECT_EQ(drags.GetRecord().runs, 0);
        EXPECT_TRUE(b.window.log.empty());
    }
}

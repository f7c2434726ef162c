/*
 * Gives tool tests a real drawing tool manager over a small project, with a fake view and tools
 * that write each call to a shared text log. ToolEnvironment replaces the global configuration and
 * preferences, while ToolRig replaces the global application and cursor instances, builds the
 * project and selects a level. Build must run before the input helpers, because Down, Move, Key
 * and the others send their input through the manager it makes. Much of this state is global, so
 * the two destructors restore or clear it.
 */
#include "TestSupport/Tools/ToolRig.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/FUI_FontPropObservable.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include <QTest>

#include <gtest/gtest.h>

namespace ToolTests {

namespace {
// No space inside a point, so that spaces can separate the points of a move: "move 1,2 3,4".
std::string PointText(UT_Point const& p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

class RigConfig : public TestProductConfig
{
public:
    std::list<CPenStyle> GetDefaultPenStyleLst() override { return CPenStyle::DefaultPenStyleList(); }
};

// Gives the number that stands before the tool id in the created list: tool 5 made for a bitmap
// context is noted as "2:5". Any context that matches none of the casts counts as 1.
int EntryOf(DT_ToolContext& context)
{
    if (dynamic_cast<DT_BitmapToolContext*>(&context))
        return 2;
    if (dynamic_cast<DT_SoundToolContext*>(&context))
        return 3;
    if (dynamic_cast<DT_MediaToolContext*>(&context))
        return 4;
    return 1;
}
} // namespace

RecordingTool::RecordingTool(DT_ToolContext& context, int id, ToolSpec const& spec, std::vector<std::string>& log)
    : CDrawTool(context)
    , m_id(id)
    , m_spec(spec)
    , m_log(log)
{}

// Puts the tool id in front, so calls of several tools can share one log and still be told apart:
// "3:reset".
void RecordingTool::Log(std::string const& call)
{
    m_log.push_back(std::to_string(m_id) + ":" + call);
}

void RecordingTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float pressure)
{
    // The pressure is logged as a whole percentage with the fraction cut off, so 0.5 at 10,20
    // reads "down 10,20 50".
    Log("down " + PointText(point) + " " + std::to_string(int(pressure * 100)));
}

void RecordingTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point)
{
    Log("up " + PointText(point));
}

void RecordingTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const* pressures, unsigned count)
{
    // Pressures are left out of the log text and kept here instead; each move replaces those of
    // the move before.
    lastPressures.assign(pressures, pressures + count);
    std::string text = "move";
    for (unsigned i = 0; i < count; ++i)
        text += " " + PointText(points[i]);
    Log(text);
}

void RecordingTool::OnLButtonDblClk(PL_Keyboard::Flags, UT_Point const& point)
{
    Log("dblclk " + PointText(point));
}

void RecordingTool::OnRButtonUp(PL_Keyboard::Flags, UT_Point const& point)
{
    Log("rup " + PointText(point));
}

void RecordingTool::ResetTool()
{
    Log("reset");
}

void RecordingTool::ActivateTool()
{
    Log("activate");
}

bool RecordingTool::OnKeyUp(PL_Keyboard::Key key)
{
    Log("keyup " + std::to_string(key.Code()));
    return true;
}

bool RecordingTool::OnKeyDown(PL_Keyboard::Key key, bool)
{
    Log("key " + std::to_string(key.Code()));
    return true;
}

void RecordingTool::SetPenStyle(CPenStyle const& pen, OB_PenStyleUpdateData const&) const
{
    // This method is const and Log is not, so it appends to the log directly, in the same form.
    m_log.push_back(std::to_string(m_id) + ":pen " + std::to_string(pen.m_maximum));
}

void RecordingTool::SetElementStyle(UT_Id const& style, OB_ElementStyleUpdateData const&) const
{
    m_log.push_back(std::to_string(m_id) + ":element " + std::to_string(style.GetValue()));
}

void RecordingTool::SetFontProperties(OB_FontPropUpdateData const& data)
{
    m_log.push_back(std::to_string(m_id) + ":font " + std::to_string(data.property));
}

void RecordingTool::Draw(CGraphicOps&)
{
    Log("draw");
}

bool RecordingTextTool::OnKeyDown(PL_Keyboard::Key key, bool, UT_String const& text)
{
    // The quotes keep an empty text visible: key 65 without text is logged as "text 65 ''".
    Log("text " + std::to_string(key.Code()) + " '" + text.utf8() + "'");
    return true;
}

FakeView::FakeView()
{
    widget.resize(400, 400);
    canvas.SetWindow(PL_Window(&widget), &surface);
    // The right and bottom edges are inclusive, so 0 to 399 covers the 400 pixels of the widget.
    ops.SetWindowCoord(UT_Rect(0, 0, 399, 399));
}

FakeView::~FakeView()
{
    // Detaches the canvas from the widget and the surface before the members are destroyed, so it
    // is not left with pointers to either.
    canvas.SetWindow(PL_Window(), nullptr);
}

ToolEnvironment::ToolEnvironment()
{
    // The folders are redirected before the preferences instance is dropped, so the next instance
    // is created against the test folders and not the user's own.
    PLPR_Store::SetFoldersForTesting((m_folder.path() + "/user").toStdString(),
                                     (m_folder.path() + "/system").toStdString());
    PR_Preferences::DeleteInstance();
    UT_Config<UT_ConfigCore>::Reset();
    UT_Config<UT_ConfigCore>::Install(std::make_unique<RigConfig>());
    // What the product's configuration adds to the base values.
    for (auto entry : {UT_ConfigCore::eColorPickerOverrideKey, UT_ConfigCore::ePaintCursorWithShiftAlt,
                       UT_ConfigCore::eCanvasRotation})
        UT_Config<UT_ConfigCore>::_boolConfigs[entry] = true;
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::ePredefinedTools] = false;
    // The product's texts, as start-up installs them.
    UT_Config<UT_ConfigStrings>::Install(std::make_unique<UT_ConfigStrings>());
}

ToolEnvironment::~ToolEnvironment()
{
    // The preferences go first, while the test folders are still set; only then are the folder
    // overrides emptied.
    PR_Preferences::DeleteInstance();
    UT_Config<UT_ConfigStrings>::Reset();
    UT_Config<UT_ConfigCore>::Reset();
    PLPR_Store::SetFoldersForTesting("", "");
}

void ToolEnvironment::RestartPreferences()
{
    // The folders stay as they are, so the next instance works on the same stored values, as after
    // a restart of the program.
    PR_Preferences::DeleteInstance();
}

ToolRig::ToolRig()
{
    // Both former instances are kept for the destructor. The replacements go in before the project
    // is built, so code that asks for these globals during the build already gets the rig's
    // objects.
    m_previousApp = CVNAppCommandInterface::_instance;
    CVNAppCommandInterface::_instance = &app;
    m_previousCursors = RM_CursorManagerInterface::m_instance;
    RM_CursorManagerInterface::m_instance = &cursors;
    m_project = SceneTests::BuildProject("scene Main\n"
                                         "vector Ink: A B\n"
                                         "image Paper: A\n"
                                         "peg Move: rot 0=0 3=30\n");
    CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
    // The sound and media levels are added in code beside those of the project text, so that tests
    // can also reach the sound and media contexts EntryOf tells apart.
    scene->AddLevel(AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId()));
    scene->AddLevel(AS_MediaLinkLevelObj::BuildLevel(UT_String("Clip"), scene->GetNextLevelId()));
    app.focusView = nullptr;
    view.widget.show();
    // The space-bar watcher starts with its first question.
    PL_Keyboard::IsSpacePressed();
    SelectLevel("Ink");
}

ToolRig::~ToolRig()
{
    // Keys still held are released while the widget exists, the modifiers first, so the space
    // release carries none. The manager goes before the creators, the iterator and the global
    // instances it may still use are cleared or put back.
    Hold(0);
    HoldSpace(false);
    m_manager.reset();
    DT_DrawingToolManager::ClearToolCreators();
    AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
    CVNAppCommandInterface::_instance = m_previousApp;
    RM_CursorManagerInterface::m_instance = m_previousCursors;
}

// The creators keep references to specs, created and log, so these three must live until the
// creators are cleared or replaced. The id is captured by value, because the loop variable
// changes.
void InstallRecordingCreators(std::map<int, ToolSpec>& specs, std::vector<std::string>& created,
                              std::vector<std::string>& log)
{
    for (int id = 1; id <= DT_DrawingToolManager::eTextTool; ++id) {
        auto make = [&specs, &created, &log, id](DT_ToolContext& context) -> CDrawTool* {
            created.push_back(std::to_string(EntryOf(context)) + ":" + std::to_string(id));
            // Looked up when a tool is made, not when the creator is installed, so a test can
            // still change the spec in between. The count test keeps operator[] from adding an
            // entry for an id that has none.
            ToolSpec spec = specs.count(id) ? specs[id] : ToolSpec();
            // The text tool needs its own class, because its key handler also receives the typed
            // text.
            if (id == DT_DrawingToolManager::eTextTool)
                return new RecordingTextTool(context, id, spec, log);
            return new RecordingTool(context, id, spec, log);
        };
        DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::ToolEnum(id), make);
    }
}

// Works on whichever manager is passed, with an empty window; ToolRig::Down sends the same message
// to the rig's own manager with the view's window.
bool PressOn(DT_ToolManager& manager, int x, int y)
{
    UT_Point point(x, y);
    float pressure = 1.0f;
    return manager.HandleToolMessage(DT_ToolManager::eLButtonDown, PL_Keyboard::Flags(int(Qt::LeftButton)), &point,
                                     &pressure, 1, PL_Window());
}

bool ReleaseOn(DT_ToolManager& manager, int x, int y)
{
    UT_Point point(x, y);
    float pressure = 0.0f;
    // No button flag here: at the time of a release the button no longer counts as held.
    return manager.HandleToolMessage(DT_ToolManager::eLButtonUp, PL_Keyboard::Flags(0), &point, &pressure, 1,
                                     PL_Window());
}

void ToolRig::InstallCreators()
{
    InstallRecordingCreators(specs, created, log);
    // Runs after the recording creators are in place, because the empty creator has to replace the
    // recording one for the same id.
    for (int id : frameworkTools)
        DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::ToolEnum(id), {});
}

void ToolRig::Build()
{
    InstallCreators();
    // The hook comes after the standard creators, so it can replace any of them, and before the
    // manager is made, so its tools come from the final set.
    if (installTools)
        installTools();
    m_manager = std::make_unique<DT_DrawingToolManager>(m_project.get());
    // The application object holds a plain pointer, so it has to be set again each time Build
    // makes a new manager.
    app.manager = m_manager.get();
    // The two managers are linked in both directions, and the rig's own one is made current before
    // it gets its view.
    m_manager->SetTwinToolManager(&m_twin);
    m_twin.SetTwinToolManager(m_manager.get());
    m_manager->SetCurrentToolManager(true);
    m_manager->SetDrawingView(&view);
}

// Finds the level's column by trial, moving the iterator until its current level is the one of
// that name. A failed assertion returns from this function only, so the caller goes on.
void ToolRig::SelectLevel(std::string const& name, int frame)
{
    AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
    CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
    iterator.Initialize(scene, scene->GetSPCompositionOrder());
    AS_DopeSheetLevelObj* target = SceneTests::LevelNamed(*scene, name);
    ASSERT_NE(target, nullptr) << name;
    // Only the first 16 columns of the group are tried; a level beyond them ends in the assertion
    // below.
    for (int index = 0; index < 16; ++index) {
        iterator.SetCurrentPos(frame, AS_COVisIdx(AS_COVisIdx::eGroup1, index));
        if (iterator.GetCurrentLevelPtr() == target)
            break;
    }
    ASSERT_EQ(iterator.GetCurrentLevelPtr(), target) << name;
    // Observers are told of the selection change once the search is over, when the iterator stands
    // on the wanted level.
    iterator.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
}

void ToolRig::SelectNoLevel()
{
    AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
    iterator.Initialize(nullptr, nullptr);
    iterator.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
}

void ToolRig::LockCurrentDrawing(bool locked)
{
    // Needs a selected cell that holds a drawing; an empty cell fails the assertion before
    // anything is locked.
    AS_DopeSheetDrawingObj* drawing = AS_GlobalCellIteratorObservable::GetInstance().GetDrawing();
    ASSERT_NE(drawing, nullptr);
    drawing->LockDrawing(locked);
}

bool ToolRig::Down(int x, int y, float pressure)
{
    UT_Point point(x, y);
    return m_manager->HandleToolMessage(DT_ToolManager::eLButtonDown, PL_Keyboard::Flags(int(Qt::LeftButton)), &point,
                                        &pressure, 1, view.GetWindow());
}

// Sends all points as one message. The two arrays run in parallel, so entry i of each belongs to
// the same point, and the left button flag makes it a drag.
bool ToolRig::Move(std::initializer_list<MovePoint> points)
{
    std::vector<UT_Point> at;
    std::vector<float> pressures;
    for (MovePoint const& p : points) {
        at.emplace_back(p.x, p.y);
        pressures.push_back(p.pressure);
    }
    return m_manager->HandleToolMessage(DT_ToolManager::eMouseMove, PL_Keyboard::Flags(int(Qt::LeftButton)), at.data(),
                                        pressures.data(), int(at.size()), view.GetWindow());
}

bool ToolRig::Up(int x, int y)
{
    UT_Point point(x, y);
    float pressure = 0.0f;
    return m_manager->HandleToolMessage(DT_ToolManager::eLButtonUp, PL_Keyboard::Flags(0), &point, &pressure, 1,
                                        view.GetWindow());
}

// Sends the double click alone; a test that wants the press and release around it sends them
// itself.
bool ToolRig::DoubleClick(int x, int y)
{
    UT_Point point(x, y);
    float pressure = 1.0f;
    return m_manager->HandleToolMessage(DT_ToolManager::eLButtonDblClk, PL_Keyboard::Flags(int(Qt::LeftButton)), &point,
                                        &pressure, 1, view.GetWindow());
}

bool ToolRig::Key(int key, UT_String const& text)
{
    return m_manager->OnKeyDown(PL_Keyboard::Key(key), false, text);
}

bool ToolRig::KeyUp(int key)
{
    return m_manager->OnKeyUp(PL_Keyboard::Key(key));
}

void ToolRig::HoldSpace(bool down)
{
    // Repeated calls with the same state send no second key event.
    if (down == m_space)
        return;
    m_space = down;
    if (down)
        QTest::keyPress(&view.widget, Qt::Key_Space, Qt::KeyboardModifiers(m_held));
    else
        QTest::keyRelease(&view.widget, Qt::Key_Space, Qt::KeyboardModifiers(m_held));
}

// Takes the full set of modifiers wanted, not a change to it. With Shift held,
// Hold(Qt::ControlModifier) releases Shift and then presses Control; Hold(0) releases whatever is
// held.
void ToolRig::Hold(int modifiers)
{
    static const std::pair<int, Qt::Key> keys[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                                                   {Qt::ControlModifier, Qt::Key_Control},
                                                   {Qt::AltModifier, Qt::Key_Alt},
                                                   {Qt::MetaModifier, Qt::Key_Meta}};
    for (auto const& [modifier, key] : keys) {
        const bool want = (modifiers & modifier) != 0;
        const bool have = (m_held & modifier) != 0;
        if (want && !have) {
            // Updated before the event is sent, so a press already carries its own modifier and a
            // release no longer does.
            m_held |= modifier;
            QTest::keyPress(&view.widget, key, Qt::KeyboardModifiers(m_held));
        } else if (!want && have) {
            m_held &= ~modifier;
            QTest::keyRelease(&view.widget, key, Qt::KeyboardModifiers(m_held));
        }
    }
}

// Null when the tool is not a recording one, as for the ids listed in frameworkTools.
RecordingTool* ToolRig::Tool(int entry, int id) const
{
    return dynamic_cast<RecordingTool*>(m_manager->GetToolOfContext(entry, id));
}

RecordingTool* ToolRig::Current() const
{
    return dynamic_cast<RecordingTool*>(m_manager->GetDrawingTool());
}

} // namespace ToolTests

// Every item of the menu bar that is enabled, chosen once in a project with
// a drawing, a peg and a sound, shows that it did something: the project
// changes, the screen changes, the keyboard focus moves, a window opens, or
// the program says something (a message, a page handed to the desktop).

#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Templates/AA_MenuManager.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/QUI_Layout.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Platform/Desktop/PLD_Opener.h"
#include "Service/Commands/DC_SoundCommands.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QWhatsThis>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace menu_walk_shell {

// Settings whose effect shows only in what the user does next (the next
// stroke, the next playback, the next page): the item's check mark is all a
// menu can show of them.
struct Setting
{
    const char* entry;
    const char* usedBy;
};
const Setting kSettings[] = {
    {"View > Page format > ", "new pages and prints"},
    {"Playback > Frame Rate > ", "the next playback"},
    {"Playback > Skip Frames", "the next playback"},
    {"Element > Timeline > Turn On Sound Playback", "the next playback"},
    {"Element > Timeline > Turn Off Sound Playback", "the next playback"},
    {"Element > Timeline > Turn On Sound Scrubbing", "the next drag of the current frame"},
    {"Element > Timeline > Turn Off Sound Scrubbing", "the next drag of the current frame"},
    {"Tools > Use Tablet Pressure", "the next strokes"},
    {"Tools > Drawing Options > ", "the next strokes and edits"},
    {"Tools > Outline on Selection", "the next selection"},
    {"Tools > Outline on Onion Skin", "the onion skin's drawings (it shows none by default)"},
};

// Windows shown while a command runs, the modal ones closed at once.
class WindowWatch : public QObject
{
public:
    WindowWatch()
    {
        qApp->installEventFilter(this);
        connect(&m_modal, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown.insert(modal->metaObject()->className());
                modal->close();
            }
            if (QWidget* popup = QApplication::activePopupWidget()) {
                shown.insert(popup->metaObject()->className());
                popup->close();
            }
        });
        m_modal.start(5);
    }
    ~WindowWatch() override { qApp->removeEventFilter(this); }

    std::set<std::string> shown;
    std::vector<QPointer<QWidget>> opened;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget != App()->GetMainWindow() && widget->windowType() != Qt::ToolTip) {
                shown.insert(widget->metaObject()->className());
                opened.emplace_back(widget);
            }
        }
        return false;
    }

private:
    QTimer m_modal;
};

// The program as a user sees it: the pictures of its visible windows.
std::vector<QImage> Screen()
{
    std::vector<QImage> pictures;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() != Qt::ToolTip)
            pictures.push_back(top->grab().toImage());
    return pictures;
}

// A widget's pointer: its shape, or the bytes of its picture.
QByteArray CursorOf(const QWidget* widget)
{
    const QCursor cursor = widget->cursor();
    if (cursor.shape() != Qt::BitmapCursor)
        return QByteArray::number(int(cursor.shape()));
    const QImage picture = cursor.pixmap().toImage();
    return QByteArray(reinterpret_cast<const char*>(picture.constBits()), int(picture.sizeInBytes()))
           + QByteArray::number(cursor.hotSpot().x()) + ',' + QByteArray::number(cursor.hotSpot().y());
}

struct Before
{
    std::string digest;
    std::size_t undo = 0;
    bool dirty = false;
    CVNDocument* document = nullptr;
    QWidget* focus = nullptr;
    QString status;
    std::vector<QImage> screen;
    std::vector<QByteArray> cursors;
    int frame = 0;
    AS_COVisIdx column;
    int windowState = 0;
    int overrideCursor = -1;
};

class MenuWalkTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        GUT_AdvancedProgress::SetClosingDelay(0);
        MakeProject();
        previousOpener = PLD_Opener::SetHandlerForTesting([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        // File dialogs count as windows; the user cancels them.
        GUT_FileDialog::SetDialogScript([this](const GUT_FileDialog::DialogRequest&) {
            ++fileDialogs;
            return std::vector<UT_String>();
        });
        GUT_FileDialog::SetSaveAsScript([this](const PL_FileSpec&, const UT_String&, const UT_String&) {
            ++fileDialogs;
            return PL_FileSpec();
        });
    }
    void TearDown() override
    {
        PLD_Opener::SetHandlerForTesting(previousOpener);
        GUT_FileDialog::SetDialogScript(nullptr);
        GUT_FileDialog::SetSaveAsScript(nullptr);
        ShellProjectTest::TearDown();
    }
    // A drawing element with seven drawings, one a frame, each a stroke of
    // its own, the fourth current; a peg; and a sound.
    void MakeProject()
    {
        set = App()->GetWorkingDocument()->GetAnimationSet();
        AS_DrawingLevelObj* drawing = ExposeFirstVectorDrawing(set, 1);
        ASSERT_NE(drawing, nullptr);
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        CDopeSheetObj* scene = set->GetCurrentDopeSheet();
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        const AS_COVisIdx drawings = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, drawing->GetLevelId());
        for (int frame = 0; frame < 7; ++frame) {
            // The last drawing is held two frames more.
            if (frame > 0)
                drawing->SetCellDrawingId(drawing->CreateDrawing(), frame, frame == 6 ? 3 : 1);
            global.SetCurrentPos(frame, drawings);
            if (GR_VectorDrawingObj* picture = CurrentVectorDrawing()) {
                CGraphicOps ops;
                const double x = -300 + 100 * frame;
                AddStrokeLayer(ops, picture, {GR_Segment2d(GR_Point2d(x, -200), GR_Point2d(x + 60, 200))}, 8);
            }
        }
        // The peg "Rig" over the drawings, turning and moving along a
        // path over the seven frames.
        SceneTests::AddToProject(*set, "peg Rig: rot 0=0 6=45\n");
        auto* peg = dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*scene, "Rig"));
        ASSERT_NE(peg, nullptr);
        rig = SceneTests::LevelNamed(*scene, "Rig");
        peg->SetKeyframeDuration(7);
        ASSERT_TRUE(order->ChangeParent(order->GetIdxFromLevelId(drawing->GetLevelId()),
                                        order->GetIdxFromLevelId(peg->GetLevelId())));
        auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
        for (auto const& [frame, x] : {std::pair{0.0, 0.0f}, {3.0, 300.0f}, {6.0, 600.0f}}) {
            short number = 0;
            path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, true, false, 0.0);
        }
        peg->SetPegMotionPath(std::move(path));
        peg->GetPegMotionPath()->MakeDirty();
        drawingLevel = drawing;
        // A peg hidden in the scene, with a prop under it: Show All Pegs
        // shows it in the scene views.
        SceneTests::AddToProject(*set, "peg Other: rot 0=0\nvector Prop < Other: A A A A A A A\n");
        auto* other = dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*scene, "Other"));
        ASSERT_NE(other, nullptr);
        auto otherPath = std::make_unique<CCatmullCurve>(C3DPoint(), other->GetPegVelocityBox());
        for (auto const& [frame, y] : {std::pair{0.0, -300.0f}, {6.0, 300.0f}}) {
            short number = 0;
            otherPath->AddPoint(false, C3DPoint(-400, y, 0), frame, number, true, false, 0.0);
        }
        other->SetPegMotionPath(std::move(otherPath));
        other->GetPegMotionPath()->MakeDirty();
        order->SetSceneVisible(order->GetIdxFromLevelId(SceneTests::LevelNamed(*scene, "Other")->GetLevelId()), false);
        Trigger("addSoundElement");
        for (int i = 0; i < order->GetSize(); ++i)
            if (auto* sound = dynamic_cast<AS_SoundLevel*>(order->GetLevelPtr(unsigned(i)))) {
                std::vector<float> samples;
                for (int s = 0; s < 22050; ++s)
                    samples.push_back(0.5f * float(std::sin(2.0 * 3.14159265358979 * 440.0 * s / 22050.0)));
                const QString path = temp.file(QStringLiteral("tone.wav"));
                ASSERT_TRUE(PLA_WriteWav(path.toStdString(), 22050, 1, samples));
                AS_CellIterator at(global);
                const AS_COVisIdx column = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, sound->GetLevelId());
                at.SetCurrentPos(0, column);
                at.SetSelection(0, column, 0, column);
                delete DC_ImportSoundFile(set, true, at, PL_FileSpec(UT_String(path)), scene->GetId(),
                                          sound->GetLevelId());
            }
        Choose(drawing);
    }
    // The element chosen, at the fourth frame unless told.
    void Choose(AS_DopeSheetLevelObj* level, int frame = 3)
    {
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        AS_SPCompositionOrder* order = set->GetCurrentDopeSheet()->GetSPCompositionOrder();
        global.SetSelection(level);
        global.SetCurrentPos(frame, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
        global.SetSelectionToCurrentPos();
        global.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        Settle();
    }
    Before Take() const
    {
        Before state;
        state.document = App()->GetWorkingDocument();
        if (state.document) {
            CAnimationSetObj* project = state.document->GetAnimationSet();
            state.digest = SceneTests::Digest(*project);
            state.undo = project->GetUndoRedoManager()->GetUndoCount();
            state.dirty = state.document->IsDocumentDirty();
        }
        state.focus = QApplication::focusWidget();
        state.status = App()->GetStatusBar() ? App()->GetStatusBar()->currentMessage() : QString();
        state.screen = Screen();
        // The pointer over the views (a tool shows itself by its cursor).
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QWidget* child : top->findChildren<QWidget*>())
                if (child->inherits("CVNCanvasWidget") || child->inherits("CVNCanvasGL"))
                    state.cursors.push_back(CursorOf(child));
        state.frame = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
        state.column = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelIdx(AS_COVisIdx::eGroup1);
        state.windowState = int(App()->GetMainWindow()->windowState());
        state.overrideCursor = QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1;
        return state;
    }
    // What the command changed, as a user notices it; empty when nothing.
    std::string Effect(const Before& before, const WindowWatch& windows) const
    {
        if (App()->GetWorkingDocument() != before.document)
            return "project";
        if (!windows.shown.empty())
            return "window " + *windows.shown.begin();
        if (fileDialogs > 0)
            return "file dialog";
        if (!boxes.shown.empty())
            return "message";
        if (!opened.isEmpty())
            return "desktop";
        const Before after = Take();
        if (after.digest != before.digest || after.undo != before.undo || after.dirty != before.dirty)
            return "project";
        if (after.frame != before.frame)
            return "frame";
        if (after.windowState != before.windowState)
            return "window state";
        if (after.overrideCursor != before.overrideCursor)
            return "cursor";
        if (after.focus != before.focus)
            return "focus";
        if (after.status != before.status)
            return "status";
        if (after.cursors.size() != before.cursors.size())
            return "cursor";
        if (after.cursors != before.cursors)
            return "cursor";
        if (after.screen.size() != before.screen.size())
            return "screen";
        for (std::size_t i = 0; i < after.screen.size(); ++i)
            if (after.screen[i] != before.screen[i])
                return "screen";
        return std::string();
    }
    // The paths of the menu's items, its sub-menus' after them, filled as
    // when they open. A step is an entry's text and which of the entries of
    // that text it is.
    using Path = std::vector<std::pair<QString, int>>;
    static void Items(QMenu* menu, const Path& path, std::vector<Path>& items)
    {
        emit menu->aboutToShow();
        std::map<QString, int> seen;
        std::vector<std::pair<Path, QMenu*>> subMenus;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            Path here = path;
            here.emplace_back(action->text(), seen[action->text()]++);
            if (action->menu())
                subMenus.emplace_back(here, action->menu());
            else
                items.push_back(here);
        }
        emit menu->aboutToHide();
        for (const auto& [here, sub] : subMenus)
            Items(sub, here, items);
    }
    // The entry at the path, its menus filled as when they open; null when
    // the menus no longer hold it.
    static QAction* Resolve(const Path& path, std::vector<QMenu*>* menus = nullptr)
    {
        QList<QAction*> actions = App()->GetMenuBar()->actions();
        QAction* found = nullptr;
        if (menus)
            menus->clear();
        for (const auto& [text, which] : path) {
            found = nullptr;
            int count = 0;
            for (QAction* action : actions)
                if (!action->isSeparator() && action->text() == text && count++ == which) {
                    found = action;
                    break;
                }
            if (!found)
                return nullptr;
            if (QMenu* menu = found->menu()) {
                emit menu->aboutToShow();
                actions = menu->actions();
                if (menus)
                    menus->push_back(menu);
            }
        }
        return found && !found->menu() ? found : nullptr;
    }
    // An item that reads as one side of a switch ("Hide Toolbar", "Turn On
    // Full Screen").
    static bool IsSwitchText(QString text)
    {
        text.remove('&');
        for (const char* word : {"Show ", "Hide ", "Turn On ", "Turn Off ", "Enable ", "Disable "})
            if (text.startsWith(QLatin1String(word)))
                return true;
        return false;
    }
    static QString Name(const Path& path)
    {
        QStringList parts;
        for (const auto& step : path)
            parts << QString(step.first).remove('&');
        return parts.join(" > ");
    }

    // The item chosen once as a click does, and a switch or a choice put
    // back afterwards; false when it is passed over: greyed, hidden, the
    // current choice, or a setting (counted).
    bool ChooseOnce(const Path& path, std::string* effect, Before* before, int* settings)
    {
        const QString name = Name(path);
        // The item as its menu shows it, just before it opens.
        std::vector<QMenu*> menus;
        QAction* action = Resolve(path, &menus);
        if (!action || !action->isEnabled() || !action->isVisible())
            return false;
        // The current choice of a set of choices, chosen again, changes
        // nothing: it is passed over. So does the skin in use, which the
        // skins list does not group with the others.
        if (action->isCheckable() && action->isChecked() && action->actionGroup())
            return false;
        if (name.startsWith(QLatin1String("View > Skins > "))
            && GUT_MenuItemId::ItemId(action) == UT_SkinsManager::GetInstance()->CurrentSkin().index)
            return false;
        // So does the workspace in use, the one its menu ticks.
        if (name.startsWith(QLatin1String("Window > Workspaces > ")) && action->isChecked())
            return false;
        if (const auto quiet = std::find_if(std::begin(kSettings), std::end(kSettings),
                                            [&](const Setting& setting) { return name.startsWith(setting.entry); });
            quiet != std::end(kSettings)) {
            if (settings)
                ++*settings;
            return false;
        }
        boxes.shown.clear();
        opened.clear();
        fileDialogs = 0;
        // A switch is switched back afterwards, and a choice of a set goes
        // back to the one chosen before: the settings and the layout a
        // later story meets are the ones it would meet without the walk.
        const QPointer<QAction> item(action);
        const QString textBefore = action->text();
        const QPointer<QAction> choiceBefore = action->actionGroup() ? action->actionGroup()->checkedAction() : nullptr;
        const bool switches = action->isCheckable() && !action->actionGroup();
        // What the last item and its undoing left to do is done first, so
        // that only this item's effect shows.
        Settle();
        *before = Take();
        // The workspaces are choices the menu does not group: the one in
        // use goes back too (another leaves the Timeline a few pixels high).
        QUI_LayoutManagerInterface* workspaces = App()->GetLayoutManager();
        const QUI_Layout workspace = workspaces ? workspaces->CurrentLayout() : QUI_Layout(0);
        {
            WindowWatch windows;
            // As a click does: the item, then its menu and the ones above.
            action->trigger();
            for (auto menu = menus.rbegin(); menu != menus.rend(); ++menu)
                emit(*menu)->triggered(action);
            Settle();
            *effect = Effect(*before, windows);
            for (const QPointer<QWidget>& window : windows.opened)
                if (window && window->isVisible() && !window->inherits("UI_CarbonFloatingToolBar"))
                    window->close();
        }
        App()->StopPlayback();
        // The item's text as its menu shows it, opened again.
        Resolve(path);
        if (item && (switches || (IsSwitchText(textBefore) && item->text() != textBefore))) {
            item->trigger();
            Settle();
        } else if (choiceBefore && choiceBefore != item) {
            choiceBefore->trigger();
            Settle();
        }
        if (workspaces && workspace.IsValid() && workspaces->CurrentLayout().GetID() != workspace.GetID()) {
            workspaces->SetCurrentLayout(workspace, true);
            Settle();
        }
        // A play switch switched back plays again.
        App()->StopPlayback();
        return true;
    }

    // What an item leaves that the next one must not meet: a quit asked
    // for, What's This mode, a maximised or full-screen window.
    static void Unwind()
    {
        App()->ResetQuit();
        if (QWhatsThis::inWhatsThisMode())
            QWhatsThis::leaveWhatsThisMode();
        App()->GetMainWindow()->setWindowState(Qt::WindowNoState);
    }

    CvnTestTemp temp;
    ShellBoxes boxes;
    QStringList opened;
    int fileDialogs = 0;
    AS_DopeSheetLevelObj* rig = nullptr;
    AS_DopeSheetLevelObj* drawingLevel = nullptr;
    PLD_Opener::Handler previousOpener;
};

} // namespace menu_walk_shell
using namespace menu_walk_shell;

TEST_F(MenuWalkTest, every_enabled_menu_item_shows_what_it_did)
{
    // Commands that end the session are chosen elsewhere; here they would
    // end the walk.
    const std::set<QString> ending = {"File > Quit"};
    std::vector<Path> items;
    for (QAction* top : App()->GetMenuBar()->actions())
        if (top->menu())
            Items(top->menu(), Path{{top->text(), 0}}, items);
    ASSERT_GT(items.size(), 300u);

    QStringList silent;
    int chosen = 0;
    QString menuOfProject;
    int settings = 0;
    bool changedProject = false;
    for (const Path& path : items) {
        const QString name = Name(path);
        if (ending.count(name))
            continue;
        // CVN_MENU_WALK_ONLY="View >|Edit > Undo" walks only the items named.
        if (const char* only = std::getenv("CVN_MENU_WALK_ONLY")) {
            const QStringList wanted = QString::fromUtf8(only).split('|');
            if (std::none_of(wanted.begin(), wanted.end(), [&](const QString& part) { return name.contains(part); }))
                continue;
        }
        // Each menu starts on the project as made, and so does the command
        // after one that changed the project: what a command left behind (a
        // hidden element, a tool, a view, a selected key) does not count
        // against the next.
        if (path.front().first != menuOfProject || changedProject) {
            menuOfProject = path.front().first;
            {
                ShellBoxes discard;
                App()->CloseWorkingDoc(false);
            }
            App()->ResetQuit();
        }
        if (!App()->GetWorkingDocument()) {
            App()->OnFileNewIndirect();
            MakeProject();
            // The view and element commands with the peg chosen, the
            // others with the drawing.
            const QString menu = QString(menuOfProject).remove('&');
            if (menu == "View" || menu == "Element")
                Choose(rig);
        }
        Before before;
        std::string effect;
        if (!ChooseOnce(path, &effect, &before, &settings))
            continue;
        ++chosen;
        changedProject = effect == "project";
        if (std::getenv("CVN_MENU_WALK_ONLY"))
            std::fprintf(stderr, "%s: %s (frame %d)\n", qPrintable(name), effect.c_str(), before.frame);
        if (effect.empty())
            silent << name;
        // Back to the project as it was for the next item, on the same cell.
        Unwind();
        if (CVNDocument* document = App()->GetWorkingDocument()) {
            while (document->GetAnimationSet()->GetUndoRedoManager()->GetUndoCount() > before.undo)
                document->GetAnimationSet()->GetUndoRedoManager()->Undo();
            AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
            if (document == before.document && (global.GetCurrentFrame() != before.frame
                                                || global.GetCurrentLevelIdx(AS_COVisIdx::eGroup1).index != before.column.index)) {
                global.SetCurrentPos(before.frame, before.column);
                global.SetSelectionToCurrentPos();
            }
        }
    }
    EXPECT_GT(chosen, 150);
    EXPECT_GT(settings, 0);
    EXPECT_EQ(silent, QStringList()) << silent.join("\n").toStdString();
}

TEST_F(MenuWalkTest, with_no_project_open_every_enabled_menu_item_shows_what_it_did)
{
    // The start page, as after File > Close: an item with nothing to act on
    // is greyed, not enabled and silent.
    {
        ShellBoxes discard;
        App()->CloseWorkingDoc(false);
    }
    App()->ResetQuit();
    ASSERT_EQ(App()->GetWorkingDocument(), nullptr);
    const std::set<QString> ending = {"File > Quit"};
    std::vector<Path> items;
    for (QAction* top : App()->GetMenuBar()->actions())
        if (top->menu())
            Items(top->menu(), Path{{top->text(), 0}}, items);
    QStringList silent;
    int chosen = 0;
    for (const Path& path : items) {
        const QString name = Name(path);
        if (ending.count(name))
            continue;
        Before before;
        std::string effect;
        if (!ChooseOnce(path, &effect, &before, nullptr))
            continue;
        ++chosen;
        if (effect.empty())
            silent << name;
        // An item that opened a project (New, a recent file) is closed
        // again: the next one meets the start page too.
        Unwind();
        if (App()->GetWorkingDocument()) {
            ShellBoxes discard;
            App()->CloseWorkingDoc(false);
        }
        App()->ResetQuit();
    }
    EXPECT_GT(chosen, 10);
    EXPECT_EQ(silent, QStringList()) << silent.join("\n").toStdString();
}

TEST_F(MenuWalkTest, in_a_project_of_one_drawing_every_enabled_frame_step_shows_what_it_did)
{
    // A new project's drawing element with one drawing, exposed one frame:
    // no step has another drawing or frame to go to. Only the steps are
    // checked here.
    static const QRegularExpression kSteps(QStringLiteral("(Frame|Frames|Drawing|Layer in the Timeline)$"));
    {
        ShellBoxes discard;
        App()->CloseWorkingDoc(false);
    }
    App()->ResetQuit();
    App()->OnFileNewIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    set = App()->GetWorkingDocument()->GetAnimationSet();
    AS_DopeSheetLevelObj* drawing = ExposeFirstVectorDrawing(set, 1);
    ASSERT_NE(drawing, nullptr);
    Choose(drawing, 0);
    std::vector<Path> items;
    for (QAction* top : App()->GetMenuBar()->actions())
        if (top->menu() && QString(top->text()).remove('&') == QLatin1String("Frames"))
            Items(top->menu(), Path{{top->text(), 0}}, items);
    ASSERT_FALSE(items.empty());
    QStringList silent;
    for (const Path& path : items) {
        Before before;
        std::string effect;
        if (!ChooseOnce(path, &effect, &before, nullptr))
            continue;
        if (effect.empty() && kSteps.match(Name(path)).hasMatch())
            silent << Name(path);
        // Back to the one frame of the one drawing.
        Unwind();
        UT_UndoRedoManager* undo = set->GetUndoRedoManager();
        while (undo->GetUndoCount() > before.undo)
            undo->Undo();
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        global.SetCurrentPos(before.frame, before.column);
        global.SetSelectionToCurrentPos();
        global.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }
    EXPECT_EQ(silent, QStringList()) << silent.join("\n").toStdString();
}

TEST_F(MenuWalkTest, auto_animate_after_the_motion_libraries_were_opened_again_uses_the_templates_there_are_now)
{
    // The motion libraries the project's menu was made with are closed and
    // opened again: their templates are new objects.
    QV_TemplateMgr* templates = QV_TemplateMgr::GetInstance();
    const std::vector<QV_CatalogRootNode*> roots = templates->GetRoots(QV_TemplateMgr::eBasicMotionTemplates);
    ASSERT_FALSE(roots.empty());
    for (QV_CatalogRootNode* root : roots)
        templates->DeleteRootNode(root);
    templates->LoadPreferedGlobals();
    std::set<const QV_Node*> now;
    for (QV_CatalogRootNode* root : templates->GetRoots(QV_TemplateMgr::eBasicMotionTemplates))
        for (const auto& child : root->GetChildren())
            now.insert(child.get());
    ASSERT_FALSE(now.empty());

    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    const std::size_t before = undo->GetUndoCount();
    Trigger("randomAutoAnimate");
    EXPECT_EQ(undo->GetUndoCount(), before + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Auto Animate"));
    ASSERT_NE(App()->AutoAnimate(), nullptr);
    for (const auto& [name, node] : App()->AutoAnimate()->GetTemplates())
        EXPECT_TRUE(now.count(node)) << name.utf8() << ": a template of the libraries as they are";
}

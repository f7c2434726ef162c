// The program's windows under a real window manager (openbox, started on
// the test's X display) as the window system itself reports them: the tool
// palettes belong to the main window and stay above it, maximised or not
// and after a click on the canvas, and come back over another program's
// window with Window > Bring All to Front; a panel floated and docked again
// is painted where it was and where it goes, with nothing printed; a panel
// torn out by its title stays mapped on the screen; a drawing selection
// dragged by the real pointer out of the drawing view onto the library
// becomes a template there and stays where it was; the file choosers and
// the import options belong to the window they were asked from. The CTest entry
// Application_window_manager_X11 runs these under Xvfb; elsewhere they
// skip.

#include "GUI/Application/CVN_Window.h"
#include "GUI/Application/MainApplication.h"
#include "GUI/Application/tests/Shell/ShellLibrary.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellWindowManager.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerInterf.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Widgets/UI_CarbonFloatingToolBar.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/Desktop/QUI_LayoutManagerMacImpl.h"
#include "GUI/Windows/GUT_MainWindowDockWidget.h"
#include "GUI/Windows/GUT_MainWindowTabBar.h"
#include "GUI/Windows/QUI_Layout.h"
#include "GUI/Windows/QUI_Window.h"

#include <QDockWidget>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QGuiApplication>
#include <QApplication>
#include <QColorDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace window_manager_shell {

using shell_x11::Output;
using shell_x11::WindowIds;

// Where in the window manager's stacking a window lies (-1: not listed).
int StackingIndex(WId window)
{
    const std::vector<WId> stacking = WindowIds(QStringLiteral("_NET_CLIENT_LIST_STACKING"));
    for (std::size_t i = 0; i < stacking.size(); ++i)
        if (stacking[i] == window)
            return int(i);
    return -1;
}


// The screen's pixels of a part of a widget (the whole of it without a
// part), against the widget's own picture of that part. The views' OpenGL
// canvases are left out: a widget's picture does not hold them.
double ScreenAgainstWidget(QWidget* widget, QRect part = QRect())
{
    if (!part.isValid())
        part = widget->rect();
    QScreen* screen = widget->screen();
    const QPoint corner = widget->mapToGlobal(part.topLeft());
    const QImage shown = screen->grabWindow(0, corner.x(), corner.y(), part.width(), part.height()).toImage();
    return ShellDiffering(shown, widget->grab(part).toImage());
}

// The real pointer of the display.
void Pointer(const QStringList& steps)
{
    Output(QStringLiteral("xdotool"), steps);
}

QStringList* g_warnings = nullptr;
QtMessageHandler g_previous = nullptr;

void Collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_warnings && type >= QtWarningMsg)
        g_warnings->push_back(text);
    if (g_previous)
        g_previous(type, context, text);
}

class WindowManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_windowManager = shell_x11::StartWindowManager({"openbox", "xdotool", "xprop", "xwininfo", "xmessage"});
        s_ready = s_windowManager != nullptr;
    }
    static void TearDownTestSuite() { shell_x11::StopWindowManager(s_windowManager); }
    void SetUp() override
    {
        if (!s_ready)
            GTEST_SKIP() << "needs X11 with openbox, xdotool, xprop, xwininfo and xmessage";
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        window = App()->GetMainWindow();
        window->showNormal();
        window->setGeometry(120, 90, 1024, 700);
        ASSERT_TRUE(RunUntil([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        Settle();
        g_warnings = &warnings;
        g_previous = qInstallMessageHandler(Collect);
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        qInstallMessageHandler(g_previous);
        g_warnings = nullptr;
        App()->CloseWorkingDoc(false);
        App()->ResetQuit();
        window->showNormal();
        Settle();
    }
    QUI_LayoutManagerMacImpl* Manager() const
    {
        return dynamic_cast<QUI_LayoutManagerMacImpl*>(App()->GetLayoutManager());
    }
    GUT_MainWindowDockWidget* Dock(int id) const
    {
        QUI_Window* panel = App()->GetLayoutManager()->GetWindow(id);
        return panel ? qobject_cast<GUT_MainWindowDockWidget*>(panel->window()) : nullptr;
    }
    // Once the program has placed the palettes and the window manager has
    // put them, and the main window, where Qt says they are.
    bool Placed(const std::vector<const QWidget*>& palettes) const
    {
        std::vector<const QWidget*> windows(palettes);
        windows.push_back(window);
        return !Manager()->PlacingPalettes() && shell_x11::WindowManagerAgrees(windows);
    }
    // The problems Qt reported about sizes while the test ran.
    QStringList SizeWarnings() const { return warnings.filter(QStringLiteral("size"), Qt::CaseInsensitive); }

    static inline bool s_ready = false;
    static inline std::unique_ptr<QProcess> s_windowManager;
    QMainWindow* window = nullptr;
    QStringList warnings;
    ShellBoxes boxes;
};

} // namespace window_manager_shell
using namespace window_manager_shell;

TEST_F(WindowManager, the_tool_palettes_belong_to_the_main_window_and_stay_above_it)
{
    ASSERT_NE(Manager(), nullptr);
    UI_CarbonFloatingToolBar* tools = Manager()->DrawingPalette();
    ASSERT_NE(tools, nullptr);
    QWidget* palette = tools->Window();
    ASSERT_TRUE(RunUntil([palette] { return palette->isVisible() && StackingIndex(palette->winId()) >= 0; }));
    EXPECT_EQ(WindowIds(QStringLiteral("WM_TRANSIENT_FOR"), palette->winId()), std::vector<WId>{window->winId()});

    // Maximised, then a click on the canvas: the palette stays above, and
    // off the menu and tool bars.
    window->showMaximized();
    ASSERT_TRUE(RunUntil([this] {
        return Output("xprop", {"-id", QString::number(window->winId()), "_NET_WM_STATE"})
            .contains("_NET_WM_STATE_MAXIMIZED_VERT");
    }));
    const QPoint canvas = window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2));
    Pointer({"mousemove", QString::number(canvas.x()), QString::number(canvas.y()), "click", "1"});
    const auto barsBottom = [this] { return window->centralWidget()->mapToGlobal(QPoint(0, 0)).y(); };
    // The window manager's answers come as they come on a busy machine:
    // the bound is as long as for its other answers.
    EXPECT_TRUE(RunUntil(
        [&] {
            return shell_x11::WindowManagerAgrees({palette, window}) && !Manager()->PlacingPalettes()
                   && StackingIndex(palette->winId()) > StackingIndex(window->winId())
                   && palette->frameGeometry().top() >= barsBottom() && window->frameGeometry().top() <= 0;
        },
        20000))
        << "stacking "
        << StackingIndex(palette->winId()) << " over " << StackingIndex(window->winId()) << ", palette top "
        << palette->frameGeometry().top() << " below the bars at " << barsBottom();
    const QMenuBar* menus = window->menuBar();
    EXPECT_FALSE(palette->frameGeometry().intersects(QRect(menus->mapToGlobal(QPoint(0, 0)), menus->size())));

    // Another program's window covers them all; Bring All to Front brings
    // the main window back over it and the palette over the main window.
    QProcess cover;
    cover.start(QStringLiteral("xmessage"), {"-geometry", "1400x900+0+0", "cover"});
    ASSERT_TRUE(cover.waitForStarted(5000));
    std::unique_ptr<QProcess, void (*)(QProcess*)> ending(&cover, [](QProcess* process) {
        process->kill();
        process->waitForFinished(5000);
    });
    WId coverId = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            const std::vector<WId> stacking = WindowIds(QStringLiteral("_NET_CLIENT_LIST_STACKING"));
            if (stacking.empty() || stacking.back() == window->winId() || stacking.back() == palette->winId())
                return false;
            coverId = stacking.back();
            return true;
        },
        10000));
    Trigger("bringAllFront");
    EXPECT_TRUE(RunUntil([&] {
        return StackingIndex(window->winId()) > StackingIndex(coverId)
               && StackingIndex(palette->winId()) > StackingIndex(window->winId());
    })) << "main "
        << StackingIndex(window->winId()) << ", palette " << StackingIndex(palette->winId()) << ", other program "
        << StackingIndex(coverId);
}

TEST_F(WindowManager, the_colour_picker_belongs_to_the_main_window_and_stays_above_it)
{
    CUI_ColorPickerCtrl::GetInstance()->Show();
    QWidget* picker = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("CUI_ColorPicker") && w->isVisible())
                picker = w;
        return picker && StackingIndex(picker->winId()) >= 0;
    }));
    EXPECT_EQ(WindowIds(QStringLiteral("WM_TRANSIENT_FOR"), picker->winId()), std::vector<WId>{window->winId()});
    // A click on the canvas raises the main window, never over the picker.
    const QPoint canvas = window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2));
    Pointer({"mousemove", QString::number(canvas.x()), QString::number(canvas.y()), "click", "1"});
    EXPECT_TRUE(RunUntil([&] { return StackingIndex(picker->winId()) > StackingIndex(window->winId()); }))
        << "stacking " << StackingIndex(picker->winId()) << " over " << StackingIndex(window->winId());
    CUI_ColorPickerCtrl::GetInstance()->Hide();
}

TEST_F(WindowManager, the_desktop_colour_dialog_in_place_of_the_program_picker_belongs_to_the_main_window)
{
    // Where the program's own picker is not installed.
    CUI_ColorPickerCtrl::Destroy();
    const CUI_ColorPickerInterf::Maker programs = CUI_ColorPickerInterf::SetMaker(nullptr);
    CUI_ColorPickerCtrl::GetInstance()->Show();
    QWidget* picker = nullptr;
    const bool shown = RunUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QColorDialog*>(w) && w->objectName() == QLatin1String("CUI_ColorPicker") && w->isVisible())
                picker = w;
        return picker && StackingIndex(picker->winId()) >= 0;
    });
    if (shown) {
        EXPECT_EQ(WindowIds(QStringLiteral("WM_TRANSIENT_FOR"), picker->winId()), std::vector<WId>{window->winId()});
        const QPoint canvas = window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2));
        Pointer({"mousemove", QString::number(canvas.x()), QString::number(canvas.y()), "click", "1"});
        EXPECT_TRUE(RunUntil([&] { return StackingIndex(picker->winId()) > StackingIndex(window->winId()); }))
            << "stacking " << StackingIndex(picker->winId()) << " over " << StackingIndex(window->winId());
    }
    CUI_ColorPickerCtrl::Destroy();
    CUI_ColorPickerInterf::SetMaker(programs);
    EXPECT_TRUE(shown) << "the desktop colour dialog did not come";
}

TEST_F(WindowManager, each_file_chooser_says_what_it_does_and_belongs_to_the_window_it_was_asked_from)
{
    struct Case
    {
        const char* name;
        const char* action;
        const char* title;
        // Asked from the export dialog's Browse... button.
        bool fromExport;
    };
    const Case cases[] = {
        {"File > Open...", "fileOpen", "Open", false},
        {"File > Save As...", "fileSaveAs", "Save As", false},
        {"File > Import Files...", "fileImport", "Import Files", false},
        {"File > Export..., Browse...", "appExport", "Save As", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool seen = false;
        // Checks the chooser over `owner`, a click on the main window
        // meanwhile, then cancels it.
        const auto answer = [&](QWidget* owner) {
            CvnAnswerNextModalOf("QFileDialog", [&, owner](QWidget* modal) {
                seen = true;
                auto* chooser = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(chooser, nullptr);
                EXPECT_EQ(chooser->windowTitle().toStdString(), c.title);
                EXPECT_TRUE(RunUntil([chooser] { return StackingIndex(chooser->winId()) >= 0; }, 10000));
                EXPECT_EQ(WindowIds(QStringLiteral("WM_TRANSIENT_FOR"), chooser->winId()),
                          std::vector<WId>{owner->winId()});
                const QPoint corner = window->mapToGlobal(QPoint(20, window->height() - 20));
                Pointer({"mousemove", QString::number(corner.x()), QString::number(corner.y()), "click", "1"});
                EXPECT_TRUE(RunUntil([&] { return StackingIndex(chooser->winId()) > StackingIndex(window->winId()); }))
                    << "stacking " << StackingIndex(chooser->winId()) << " over " << StackingIndex(window->winId());
                chooser->reject();
            });
        };
        if (!c.fromExport) {
            answer(window);
        } else {
            CvnAnswerNextModalOf("EX_ExportDialog", [&](QWidget* dialog) {
                auto* browse = dialog->findChild<QPushButton*>(QStringLiteral("browse"));
                auto* buttons = dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
                if (browse) {
                    answer(dialog);
                    browse->click();
                }
                if (buttons)
                    emit buttons->clickedCancel();
                else
                    dialog->close();
            });
        }
        Trigger(c.action);
        // File > Open asks once the menu has closed.
        EXPECT_TRUE(RunUntil([&] { return seen; }, 10000)) << "no file chooser came";
        Settle();
    }
}

TEST_F(WindowManager, the_import_options_box_is_modal_over_the_main_window)
{
    CvnTestTemp temp;
    const QString picture = temp.file("wide.png");
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    CvnAnswerNextModalOf("QFileDialog", [&](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(chooser, nullptr);
        chooser->selectFile(picture);
        static_cast<QDialog*>(chooser)->accept();
    });
    bool seen = false;
    CvnAnswerNextModalOf("MMX_ImportOptionDlg", [&](QWidget* options) {
        seen = true;
        EXPECT_TRUE(RunUntil([options] { return StackingIndex(options->winId()) >= 0; }, 10000));
        EXPECT_EQ(WindowIds(QStringLiteral("WM_TRANSIENT_FOR"), options->winId()), std::vector<WId>{window->winId()});
        EXPECT_TRUE(Output("xprop", {"-id", QString::number(options->winId()), "_NET_WM_STATE"})
                        .contains("_NET_WM_STATE_MODAL"));
        // Qt holds the main window's input while the box is up.
        EXPECT_TRUE(options->isModal());
        EXPECT_EQ(QApplication::activeModalWidget(), options);
        EXPECT_TRUE(window->isEnabled()) << "the file chooser gave the main window back";
        if (auto* buttons = options->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons")))
            emit buttons->clickedCancel();
        else
            options->close();
    });
    Trigger("fileImport");
    EXPECT_TRUE(seen) << "no import options came";
}

TEST_F(WindowManager, a_panel_floated_and_docked_again_is_painted_where_it_was_and_where_it_goes)
{
    GUT_MainWindowDockWidget* colours = Dock(CVN_Window::eColor);
    ASSERT_NE(colours, nullptr);
    ASSERT_TRUE(colours->isVisible());
    GUT_MainWindowTabBar* title = colours->TitleTabBar();
    ASSERT_NE(title, nullptr);

    // A double click on its title floats it; it is then moved off the main
    // window, which paints the place the panel left.
    const QRect place(colours->mapTo(window, QPoint(0, 0)), colours->size());
    const QPoint tab = title->tabRect(0).center();
    QTest::mouseDClick(title, Qt::LeftButton, Qt::NoModifier, tab);
    ASSERT_TRUE(RunUntil([colours] {
        return colours->isFloating() && colours->windowHandle() && colours->windowHandle()->isExposed();
    }));
    colours->move(window->frameGeometry().right() + 20, window->y());
    Settle();
    // The window manager moves and the server repaints in their own time.
    RunUntil([this, colours, place] {
        return ScreenAgainstWidget(window, place) < 0.02 && ScreenAgainstWidget(colours) < 0.05;
    });
    // The panels that took its place are painted there, and the panel in
    // its own window.
    EXPECT_LT(ScreenAgainstWidget(window, place), 0.02);
    EXPECT_LT(ScreenAgainstWidget(colours), 0.05);
    EXPECT_TRUE(Output("xwininfo", {"-id", QString::number(colours->winId())}).contains("IsViewable"));

    // Docked again, it is painted in the main window.
    colours->setFloating(false);
    ASSERT_TRUE(RunUntil([colours] { return !colours->isFloating() && colours->isVisible(); }));
    Settle();
    RunUntil([this, colours, place] {
        return ScreenAgainstWidget(colours) < 0.02 && ScreenAgainstWidget(window, place) < 0.02;
    });
    EXPECT_LT(ScreenAgainstWidget(colours), 0.02);
    EXPECT_LT(ScreenAgainstWidget(window, place), 0.02);
    EXPECT_EQ(SizeWarnings(), QStringList());
}

TEST_F(WindowManager, a_panel_torn_out_by_its_title_stays_on_the_screen_as_the_window_menu_says)
{
    GUT_MainWindowDockWidget* sheet = Dock(CVN_Window::eTimeLine);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    GUT_MainWindowTabBar* title = sheet->TitleTabBar();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->isVisible());
    // The real pointer presses the title and pulls it up a little, past
    // where the docking starts a drag, and lets go over the canvas.
    const QPoint from = title->mapToGlobal(title->tabRect(0).center());
    Pointer({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
    for (int step = 1; step <= 10; ++step) {
        const QPoint at = from + QPoint(6 * step, -12 * step);
        Pointer({"mousemove", QString::number(at.x()), QString::number(at.y())});
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    Pointer({"mouseup", "1"});
    ASSERT_TRUE(RunUntil([sheet] { return sheet->isFloating(); })) << "the drag did not tear the panel out";
    Settle();

    // Shown as the Window menu says: visible to Qt, mapped for X, on a
    // screen.
    EXPECT_TRUE(sheet->isVisible());
    // The window manager maps it in its own time, later on a busy machine.
    const auto viewable = [sheet] {
        return Output("xwininfo", {"-id", QString::number(sheet->winId())}).contains("IsViewable");
    };
    // What X and Qt make of the panel, for a failure.
    const auto seen = [sheet] {
        const QString id = QString::number(sheet->winId());
        std::ostringstream text;
        text << Output("xwininfo", {"-id", id}).toStdString() << Output("xprop", {"-id", id}).toStdString()
             << " floating " << sheet->isFloating() << " visible " << sheet->isVisible() << " geometry "
             << sheet->geometry().x() << "," << sheet->geometry().y() << " " << sheet->geometry().width() << "x"
             << sheet->geometry().height() << " windowHandle "
             << (sheet->windowHandle() ? sheet->windowHandle()->isVisible() : -1);
        return text.str();
    };
    EXPECT_TRUE(RunUntil(viewable, 15000)) << seen();
    // Its standard title comes once the window manager has it; the window
    // stays on the screen through that change too.
    EXPECT_TRUE(RunUntil([sheet] { return sheet->titleBarWidget() == nullptr; }, 15000));
    EXPECT_TRUE(RunUntil(viewable, 15000)) << seen();
    EXPECT_NE(QGuiApplication::screenAt(sheet->frameGeometry().center()), nullptr);
    EXPECT_EQ(SizeWarnings(), QStringList());
    sheet->setFloating(false);
}

TEST_F(WindowManager, a_selection_dragged_by_the_pointer_out_of_the_view_onto_the_library_becomes_a_template)
{
    using namespace shell_library;
    ProgramToolsProject project;
    auto* app = dynamic_cast<MainApplication*>(QCoreApplication::instance());
    DT_DrawingToolManager* tools = app->GetDrawingToolManager();
    ASSERT_NE(tools, nullptr);
    QV_Frame* frame = ProjectLibraryPanel(project.Set());
    ASSERT_NE(frame, nullptr);
    // Brought to the front of its tab group, as its tab's click does.
    for (QWidget* up = frame; up; up = up->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(up)) {
            dock->show();
            dock->raise();
        }
    ASSERT_TRUE(RunUntil([frame] { return frame->isVisible() && frame->GetTree()->isVisible(); }));
    ASSERT_NE(SelectedCross(project.Set(), tools), nullptr);
    CvnTestTemp temp;
    OpenLibrary library(frame->GetTree(), temp, "Mine");
    ASSERT_NE(library.root, nullptr);
    QV_LeftTreeCtrl* tree = frame->GetTree();
    Settle();

    auto* view = dynamic_cast<CCanvasView*>(App()->GetDrawingEnvironment()->GetCanvasView());
    ASSERT_NE(view, nullptr);
    QWidget* canvas = view->GetCanvasWidget();
    // On a line of the selection: its middle moves the pivot.
    UT_Point onLine;
    view->GetGrOps()->ModelToDevice(GR_Point2d(250, 0), onLine);
    const QPoint from = canvas->mapToGlobal(QPoint(onLine.x, onLine.y));
    const QPoint to = tree->viewport()->mapToGlobal(RowOf(tree, library.root));
    ASSERT_TRUE(QRect(canvas->mapToGlobal(QPoint(0, 0)), canvas->size()).contains(from));
    GR_VectorDrawingObj* drawing = CurrentVectorDrawing();
    const std::string before = DrawingBytes(drawing);

    // The whole gesture in one run of the pointer: Qt's drag loop holds the
    // program from the moment the pointer leaves the view until the drop.
    QStringList steps{"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
    for (int step = 1; step <= 12; ++step) {
        const QPoint at = from + (to - from) * step / 12;
        steps << "sleep" << "0.05" << "mousemove" << QString::number(at.x()) << QString::number(at.y());
    }
    steps << "sleep" << "0.3" << "mousemove" << QString::number(to.x() + 2) << QString::number(to.y())
          << "sleep" << "0.3" << "mouseup" << "1";
    ASSERT_TRUE(QProcess::startDetached(QStringLiteral("xdotool"), steps));
    EXPECT_TRUE(RunUntil([&] { return library.root->GetChildren().size() == 1; }, 20000)) << "no template was made";
    EXPECT_EQ(DrawingBytes(drawing), before) << "the selection stays where it was";
    EXPECT_EQ(frame->GetItemList()->GetNodeSelected(),
              library.root->GetChildren().empty() ? nullptr : library.root->GetChildren().front().get());
}

TEST_F(WindowManager, the_bone_tools_and_effects_open_beside_the_main_window_and_come_back_where_left)
{
    QUI_LayoutManagerMacImpl* manager = Manager();
    ASSERT_NE(manager, nullptr);
    Trigger("LoadDefaultLayout");
    // Where a first start puts the main window on this screen.
    window->setGeometry(162, 140, 1280, 800);
    Settle();
    for (const int item : {QUI_LayoutManagerMacImpl::eAnimationToolsItem, QUI_LayoutManagerMacImpl::eBoneToolsItem,
                           QUI_LayoutManagerMacImpl::eEffectsItem})
        manager->OnMenuWindowActivated(item);
    const std::pair<UI_CarbonFloatingToolBar*, const char*> palettes[] = {
        {manager->DrawingPalette(), "Drawing Tools"},
        {manager->AnimationPalette(), "Animation Tools"},
        {manager->BonePalette(), "Bone Tools"},
        {manager->EffectsPalette(), "Effects"}};
    for (const auto& [palette, name] : palettes) {
        ASSERT_NE(palette, nullptr) << name;
        ASSERT_TRUE(RunUntil(
            [palette = palette] { return palette->IsVisible() && StackingIndex(palette->Window()->winId()) >= 0; },
            10000))
            << name;
    }
    const auto frameOf = [](const UI_CarbonFloatingToolBar* palette) { return palette->Window()->frameGeometry(); };
    std::vector<const QWidget*> windows;
    for (const auto& [palette, name] : palettes)
        windows.push_back(palette->Window());
    // Placed once the manager has framed them; a busy one frames late.
    RunUntil(
        [&] {
            if (!Placed(windows))
                return false;
            for (const auto& [palette, name] : palettes) {
                if (palette->Window()->windowHandle()->frameMargins().isNull()
                    || frameOf(palette).intersects(window->frameGeometry()))
                    return false;
                for (const auto& [other, otherName] : palettes)
                    if (other != palette && frameOf(palette).intersects(frameOf(other)))
                        return false;
            }
            return true;
        },
        20000);
    for (const auto& [palette, name] : palettes) {
        EXPECT_FALSE(frameOf(palette).intersects(window->frameGeometry()))
            << name << " covers the main window at " << frameOf(palette).x() << "," << frameOf(palette).y();
        EXPECT_EQ(WindowIds(QStringLiteral("WM_TRANSIENT_FOR"), palette->Window()->winId()),
                  std::vector<WId>{window->winId()})
            << name;
        for (const auto& [other, otherName] : palettes) {
            if (other != palette) {
                EXPECT_FALSE(frameOf(palette).intersects(frameOf(other))) << name << " over " << otherName;
            }
        }
    }

    // The user takes the bone tools by their title to the main window's
    // right; hidden and shown again, and after the workspace was saved and
    // put back, as at a quit and the next start, they come back there.
    UI_CarbonFloatingToolBar* bones = manager->BonePalette();
    const QRect before = frameOf(bones);
    const QPoint grip(before.center().x(), (before.top() + bones->Window()->geometry().top()) / 2);
    const QPoint drop(window->frameGeometry().right() + 60, 300);
    Pointer({"mousemove", QString::number(grip.x()), QString::number(grip.y()), "mousedown", "1"});
    for (int step = 1; step <= 8; ++step) {
        const QPoint at = grip + (drop - grip) * step / 8;
        Pointer({"mousemove", QString::number(at.x()), QString::number(at.y())});
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    Pointer({"mouseup", "1"});
    ASSERT_TRUE(RunUntil([&] { return frameOf(bones).topLeft() != before.topLeft(); }, 10000))
        << "the window manager did not move the palette";
    EXPECT_TRUE(RunUntil([&] { return Placed(windows); }, 20000));
    const QPoint left = frameOf(bones).topLeft();
    EXPECT_FALSE(frameOf(bones).intersects(window->frameGeometry()));

    manager->OnMenuWindowActivated(QUI_LayoutManagerMacImpl::eBoneToolsItem);
    ASSERT_TRUE(RunUntil([bones] { return !bones->IsVisible(); }));
    manager->OnMenuWindowActivated(QUI_LayoutManagerMacImpl::eBoneToolsItem);
    ASSERT_TRUE(RunUntil([bones] { return bones->IsVisible() && StackingIndex(bones->Window()->winId()) >= 0; }));
    EXPECT_TRUE(RunUntil([&] { return Placed(windows); }, 20000));
    EXPECT_EQ(frameOf(bones).topLeft(), left) << "shown again";

    QUI_Layout saved(0);
    manager->SaveOSSpeceficControlsState(saved);
    Trigger("LoadDefaultLayout");
    ASSERT_TRUE(RunUntil([bones] { return !bones->IsVisible(); }));
    manager->RestoreOSSpeceficControlsState(saved);
    ASSERT_TRUE(RunUntil([bones] { return bones->IsVisible() && StackingIndex(bones->Window()->winId()) >= 0; }));
    EXPECT_TRUE(RunUntil([&] { return Placed(windows) && frameOf(bones).topLeft() == left; }, 20000))
        << "put back at " << frameOf(bones).x() << "," << frameOf(bones).y() << ", left at " << left.x() << ","
        << left.y();
    Trigger("LoadDefaultLayout");
}

TEST_F(WindowManager, a_tool_window_opened_from_the_window_menu_shows_where_it_stays)
{
    QUI_LayoutManagerMacImpl* manager = Manager();
    ASSERT_NE(manager, nullptr);
    UI_CarbonFloatingToolBar* effects = manager->EffectsPalette();
    ASSERT_NE(effects, nullptr);
    if (effects->IsVisible())
        manager->OnMenuWindowActivated(QUI_LayoutManagerMacImpl::eEffectsItem);
    QWidget* palette = effects->Window();
    // Gone from the screen and from the window manager's hands, as after
    // a close some time ago.
    ASSERT_TRUE(RunUntil(
        [palette] {
            const shell_x11::ServerWindow server = shell_x11::ServerGeometry(palette);
            return !palette->isVisible() && !server.viewable && server.frame == server.window;
        },
        20000));
    // Left over the main tool bar, as a workspace kept for a larger window
    // may have it.
    palette->move(manager->BarsStrip().topLeft() + QPoint(40, 8));
    // What the server had of it, step by step, for a failure.
    std::string seen;
    const auto text = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
               + std::to_string(r.height());
    };
    const auto note = [&](const shell_x11::ServerWindow& server) {
        const std::string step = text(server.window) + " in " + text(server.frame) + (server.viewable ? " shown" : "");
        if (seen.size() < step.size() || seen.compare(seen.size() - step.size(), step.size(), step) != 0)
            seen += (seen.empty() ? "" : "; ") + step;
    };
    note(shell_x11::ServerGeometry(palette));
    seen += " (Qt " + text(palette->geometry()) + ")";
    manager->OnMenuWindowActivated(QUI_LayoutManagerMacImpl::eEffectsItem);
    seen += " shown by Qt at " + text(palette->geometry());
    // Where the screen first shows it, framed.
    shell_x11::ServerWindow first;
    ASSERT_TRUE(RunUntil(
        [&] {
            first = shell_x11::ServerGeometry(palette);
            note(first);
            return first.viewable && first.frame != first.window;
        },
        20000))
        << "the palette was not mapped: " << seen;
    std::vector<const QWidget*> shown;
    for (UI_CarbonFloatingToolBar* each :
         {manager->DrawingPalette(), manager->AnimationPalette(), manager->BonePalette(), effects})
        if (each && each->IsVisible())
            shown.push_back(each->Window());
    EXPECT_TRUE(RunUntil([&] { return Placed(shown); }, 20000));
    const QRect stays = shell_x11::ServerGeometry(palette).frame;
    EXPECT_EQ(first.frame.topLeft(), stays.topLeft())
        << "shown at " << text(first.frame) << ", then moved to " << text(stays) << ": " << seen;
    EXPECT_FALSE(first.frame.intersects(manager->BarsStrip())) << "shown over the bars at " << text(first.frame);
    for (const QWidget* other : shown)
        if (other != palette) {
            EXPECT_FALSE(first.frame.intersects(shell_x11::ServerGeometry(other).frame))
                << "shown over " << other->windowTitle().toStdString();
        }
    manager->OnMenuWindowActivated(QUI_LayoutManagerMacImpl::eEffectsItem);
}

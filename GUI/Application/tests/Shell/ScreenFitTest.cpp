// The program's windows on small screens, under a real window manager: the
// start page, Preferences, the export and import dialogs, the dashboard and
// the other dialogs of the File menu each lie within the screen's free area,
// with every button of their own in sight and shown on the screen as the
// window paints it; the Timeline opens with its layer rows in sight, clear
// of the tool windows, and a separator between two panels drags. The CTest entries Application_screen_fit_laptop_X11
// (1366 x 768) and Application_screen_fit_scale2_X11 (1600 x 1000 at
// QT_SCALE_FACTOR=2, so 800 x 500 of the program's pixels) run these;
// elsewhere they skip.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellTimeline.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "TestSupport/Tools/ToolRig.h"
#include "GUI/Application/tests/Shell/ShellWindowManager.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/TimelineControls/TL_LayersView.h"
#include "GUI/ProjectDialogs/Wizard/NU_ProjectWizard.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_CarbonFloatingToolBar.h"
#include "GUI/Windows/Desktop/QUI_LayoutManagerMacImpl.h"
#include "GUI/Windows/QUI_Window.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "TestSupport/CvnModal.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "TestSupport/CvnTestTemp.h"

#include <QAbstractButton>
#include <QDialog>
#include <QCursor>
#include <QDockWidget>
#include <QImage>
#include <QMouseEvent>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <memory>

#include <signal.h>

namespace screen_fit_shell {


// Whether the widget lies in a scroll area below the window: it may be
// scrolled out of sight.
bool Scrolls(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        if (qobject_cast<const QScrollArea*>(up))
            return true;
    return false;
}

QRect GlobalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QString Describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The free area of the widget's screen, in the program's pixels; at a scale
// of more than one a window's frame is rounded to them, by a pixel.
QRect FreeArea(const QWidget* widget)
{
    const QRect area = widget->screen()->availableGeometry();
    return widget->devicePixelRatioF() > 1.0 ? area.adjusted(-1, -1, 1, 1) : area;
}

// What the screen shows where the part of the widget lies, read from the
// pixel the server has its window at: at double scale the window manager
// may put a window at an odd pixel of the screen, half a pixel of the
// program's off where Qt, rounding, says it is.
QImage ShownOnScreen(const QWidget* widget, const QRect& part)
{
    const qreal ratio = widget->devicePixelRatioF();
    QPoint origin = shell_x11::ServerGeometry(widget->window()).deviceOrigin;
    if (!widget->window()->internalWinId())
        origin = widget->window()->mapToGlobal(QPoint(0, 0)) * ratio;
    const QPoint at = origin + widget->mapTo(widget->window(), part.topLeft()) * ratio;
    const QImage screen = widget->screen()->grabWindow(0).toImage();
    return screen.copy(QRect(at, part.size() * ratio));
}

// Whether the screen shows the widget as it paints itself (not covered,
// not cut by the screen's edge).
bool ShownAsPainted(QWidget* widget)
{
    return ShellDiffering(ShownOnScreen(widget, widget->rect()), widget->grab().toImage()) < 0.1;
}

// The window maximised once the window manager has given it the whole free
// area: the state comes before the geometry, and a busy manager's geometry
// comes late.
bool Maximised(QWidget* window)
{
    window->showMaximized();
    return RunUntil(
        [window] {
            const QRect area = window->screen()->availableGeometry();
            const QRect frame = window->frameGeometry();
            return window->isMaximized() && FreeArea(window).contains(frame) && frame.width() >= area.width() - 4
                   && frame.height() >= area.height() - 4 && shell_x11::WindowManagerAgrees({window});
        },
        20000);
}

// The window once the window manager has framed and shown it.
bool Framed(QWidget* window)
{
    return RunUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 10000)
           && RunUntil(
               [window] {
                   return !window->windowHandle()->frameMargins().isNull() && shell_x11::WindowManagerAgrees({window});
               },
               20000);
}

// The window and its frame within the free area of its screen, each of its
// own buttons too, and the last of them (the dialogs' OK or Open) shown on
// the screen as the window paints it.
void ExpectOnScreen(QWidget* window, const QString& what)
{
    SCOPED_TRACE(what.toStdString());
    ASSERT_TRUE(Framed(window)) << shell_x11::DescribeServer(window).toStdString();
    const QRect area = FreeArea(window);
    // Placed by the program, then framed and perhaps moved by the manager.
    RunUntil(
        [&] { return area.contains(window->frameGeometry()) && shell_x11::WindowManagerAgrees({window}); }, 10000);
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << "window " << Describe(window->frameGeometry()).toStdString() << " on " << Describe(area).toStdString()
        << "; " << shell_x11::DescribeServer(window).toStdString();
    QAbstractButton* last = nullptr;
    int buttons = 0;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->window() != window || Scrolls(button, window))
            continue;
        ++buttons;
        last = button;
        const QRect rect = GlobalRect(button);
        EXPECT_TRUE(area.contains(rect)) << "button \"" << button->text().toStdString() << "\" ("
                                         << button->objectName().toStdString() << ") at "
                                         << Describe(rect).toStdString() << " on " << Describe(area).toStdString();
        EXPECT_TRUE(GlobalRect(window).contains(rect)) << "within its window: " << button->text().toStdString();
    }
    EXPECT_GT(buttons, 0);
    if (!last)
        return;
    window->raise();
    window->activateWindow();
    RunUntil([window] { return QApplication::activeWindow() == window; }, 2000);
    EXPECT_TRUE(RunUntil([last] { return ShownAsPainted(last); }, 10000))
        << "the screen shows \"" << last->text().toStdString() << "\"";
}

// The new project's three layers (drawing, peg, camera), each row whole in
// the Timeline's layer pane, in the main window's sight and on the screen;
// `rowsRect` is where they lie.
void ExpectLayerRowsShown(QMainWindow* window, QRect& rowsRect)
{
    constexpr int kRows = 3;
    constexpr int kRow = 19;
    TL_LumwickTimeline* timeline = App()->Timeline();
    ASSERT_NE(timeline, nullptr);
    ASSERT_GE(timeline->GetLayerList()->GetNumberOfLayers(), kRows);
    QWidget* layers = shell_timeline::Pane(timeline->GetLayersView());
    ASSERT_NE(layers, nullptr);
    ASSERT_TRUE(RunUntil([layers] { return layers->isVisible(); }, 3000)) << "the Timeline is not in sight";
    const QRect pane = GlobalRect(layers);
    rowsRect = QRect(pane.left(), pane.top() + TL_LayersView::kHeaderHeight, pane.width(), kRows * kRow);
    EXPECT_TRUE(pane.contains(rowsRect)) << "layer pane " << Describe(pane).toStdString() << " holds "
                                         << (pane.height() - TL_LayersView::kHeaderHeight) / kRow << " rows";
    EXPECT_TRUE(GlobalRect(window).contains(rowsRect)) << Describe(rowsRect).toStdString();
    EXPECT_TRUE(FreeArea(window).contains(rowsRect)) << Describe(rowsRect).toStdString();
    // The screen shows the rows: the current one (the drawing) in the
    // selection's colour, each with its own name, none blank like the pane
    // below the last row.
    const auto shownRow = [&](int row) {
        return ShownOnScreen(layers, QRect(0, TL_LayersView::kHeaderHeight + row * kRow, std::min(layers->width(), 200), kRow));
    };
    const QImage blank = shownRow(timeline->GetLayerList()->GetNumberOfLayers());
    std::vector<QImage> shown;
    for (int row = 0; row < kRows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        shown.push_back(shownRow(row));
        EXPECT_GT(ShellDiffering(shown.back(), blank), 0.02) << "blank or covered";
        for (int other = 0; other < row; ++other)
            EXPECT_GT(ShellDiffering(shown.back(), shown[std::size_t(other)]), 0.0) << "as row " << other;
    }
    const QColor highlight = layers->palette().color(QPalette::Highlight);
    int selected = 0;
    const QImage current = shown.front().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < current.height(); ++y)
        for (int x = 0; x < current.width(); ++x) {
            const QColor c = current.pixelColor(x, y);
            selected += std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green())
                            + std::abs(c.blue() - highlight.blue())
                        < 48;
        }
    EXPECT_GT(selected, current.width() * current.height() / 3) << "the current layer's row in " << highlight.name().toStdString();
}

// A drag by the real pointer from a point of the main window, each step
// once the program has seen the one before, as a hand gives them; the
// screen goes by its own pixels.
class PointerDrag : public QObject
{
public:
    explicit PointerDrag(QMainWindow* window)
        : m_window(window)
    {
        window->windowHandle()->installEventFilter(this);
    }
    ~PointerDrag() override
    {
        if (m_window && m_window->windowHandle())
            m_window->windowHandle()->removeEventFilter(this);
    }
    void Drag(const QPoint& from, const QPoint& by)
    {
        const QPoint at = m_window->mapToGlobal(from);
        const qreal ratio = m_window->devicePixelRatioF();
        const auto pointer = [](const QStringList& step, const std::function<bool()>& done) {
            shell_x11::Output(QStringLiteral("xdotool"), step);
            RunUntil(done, 2000);
            // What the step set going (the separator follows on the next turn).
            QCoreApplication::processEvents();
        };
        const auto to = [&](const QPoint& d) {
            const QPoint p = at + d;
            pointer({"mousemove", QString::number(qRound(p.x() * ratio)), QString::number(qRound(p.y() * ratio))},
                    [&] { return m_at == p; });
        };
        to(QPoint());
        pointer({"mousedown", "1"}, [] { return QApplication::mouseButtons() & Qt::LeftButton; });
        for (int step = 1; step <= 4; ++step)
            to(by * step / 4);
        pointer({"mouseup", "1"}, [] { return !(QApplication::mouseButtons() & Qt::LeftButton); });
    }

private:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            m_at = static_cast<QMouseEvent*>(event)->globalPos();
        return false;
    }
    QPointer<QMainWindow> m_window;
    QPoint m_at{-1, -1};
};

std::vector<QDockWidget*> DocksInSight(QMainWindow* window);

// Pixels of two pictures of one size that differ at all (beyond the last
// bits a conversion may change), and the first of them.
int Unlike(const QImage& a, const QImage& b, QPoint& first)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 6
                && count++ == 0)
                first = QPoint(column, row);
        }
    return count;
}

// Each panel in sight on the screen exactly as it paints itself, once the
// repaints under way have landed: nothing left over from a drag.
void ExpectPanelsShownExactly(QMainWindow* window)
{
    for (QDockWidget* dock : DocksInSight(window)) {
        int unlike = 0;
        QPoint first;
        const bool exact = RunUntil(
            [&] {
                unlike = Unlike(ShownOnScreen(dock, dock->rect()), dock->grab().toImage(), first);
                return unlike == 0;
            },
            5000);
        EXPECT_TRUE(exact) << dock->windowTitle().toStdString() << ": " << unlike << " pixels unlike its painting, the first at "
                           << first.x() << "," << first.y();
    }
}

class ScreenFit : public ShellProjectTest
{
protected:
    static void SetUpTestSuite()
    {
        s_windowManager = shell_x11::StartWindowManager({"openbox", "xprop"});
    }
    static void TearDownTestSuite() { shell_x11::StopWindowManager(s_windowManager); }
    void SetUp() override
    {
        if (!s_windowManager)
            GTEST_SKIP() << "needs X11 with openbox and xprop";
        ShellProjectTest::SetUp();
        window = App()->GetMainWindow();
        // As a new user's first start places it.
        const QRect area = window->screen()->availableGeometry();
        window->showNormal();
        window->setGeometry(area.adjusted(area.width() / 10, area.height() / 10, -area.width() / 10,
                                          -area.height() / 10));
        ASSERT_TRUE(Framed(window)) << shell_x11::DescribeServer(window).toStdString();
    }
    void TearDown() override
    {
        if (!s_windowManager)
            return;
        GUT_FileDialog::SetDialogScript(nullptr);
        ShellProjectTest::TearDown();
    }
    // Opens a modal dialog with `open` and checks it on the screen.
    void ExpectModalOnScreen(const char* classOrName, const QString& what, const std::function<void()>& open)
    {
        bool seen = false;
        CvnAnswerNextModalOf(classOrName, [&](QWidget* modal) {
            seen = true;
            ExpectOnScreen(modal, what);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        open();
        // Some come once the menu's posted command runs.
        EXPECT_TRUE(RunUntil([&] { return seen; }, 10000)) << what.toStdString() << ": no " << classOrName
                                                            << " came up";
    }

    // Opens the hidden tool palettes from the Window menu in the maximised
    // window and checks all four clear of its bars, its panels and one
    // another; closes them again. `busy`: the window manager, stopped
    // meanwhile, frames them only once the program has placed them.
    void ExpectToolBarsClear(bool busy);

    static inline std::unique_ptr<QProcess> s_windowManager;
    QMainWindow* window = nullptr;
};

} // namespace screen_fit_shell

using screen_fit_shell::ScreenFit;

// First of the suite: Qt knows no frame of the palettes not shown yet.
TEST_F(ScreenFit, tool_bars_opened_while_the_window_manager_is_busy_keep_off_the_main_tool_bar_once_it_frames_them)
{
    ExpectToolBarsClear(true);
}

TEST_F(ScreenFit, the_start_page_scrolls_in_a_window_that_fits_and_its_create_button_can_be_reached)
{
    ShellBoxes boxes;
    App()->CloseWorkingDoc(false);
    App()->OnOpenProjectWizard();
    ASSERT_NE(App()->GetStartScreen(), nullptr);
    const QRect area = screen_fit_shell::FreeArea(window);
    EXPECT_LE(window->minimumSizeHint().width(), area.width());
    EXPECT_LE(window->minimumSizeHint().height(), area.height());
    window->showMaximized();
    EXPECT_TRUE(RunUntil([&] { return window->isMaximized() && area.contains(window->frameGeometry()); }, 5000))
        << screen_fit_shell::Describe(window->frameGeometry()).toStdString();
    auto* create = App()->GetWelcomeWidget()->findChild<QAbstractButton*>(QStringLiteral("m_btnCreate"));
    ASSERT_NE(create, nullptr);
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("startScreenScroll"));
    ASSERT_NE(scroll, nullptr);
    // Once the maximised window has laid the page out.
    RunUntil([&] {
        scroll->ensureWidgetVisible(create);
        return screen_fit_shell::GlobalRect(scroll->viewport()).contains(screen_fit_shell::GlobalRect(create));
    });
    const QRect rect = screen_fit_shell::GlobalRect(create);
    EXPECT_TRUE(screen_fit_shell::GlobalRect(scroll->viewport()).contains(rect))
        << screen_fit_shell::Describe(rect).toStdString();
    EXPECT_TRUE(area.contains(rect)) << screen_fit_shell::Describe(rect).toStdString();
    EXPECT_TRUE(RunUntil([create] { return screen_fit_shell::ShownAsPainted(create); }, 10000));
    // The project it makes takes the window back.
    create->click();
    ASSERT_TRUE(RunUntil([] { return App()->GetWorkingDocument() != nullptr; }, 10000));
    EXPECT_TRUE(RunUntil([&] { return area.contains(window->frameGeometry()); }, 5000))
        << screen_fit_shell::Describe(window->frameGeometry()).toStdString();
}

TEST_F(ScreenFit, the_dialogs_of_the_menus_lie_within_the_screen_with_their_buttons_in_sight)
{
    CvnTestTemp temp;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString image = temp.file("picture.png");
    ASSERT_TRUE(picture.save(image));
    const struct
    {
        const char* what;
        const char* dialog;
        const char* action;
    } rows[] = {
        {"Preferences", "PR_PreferencesDlg", "showPreferences"},
        {"Export", "EX_ExportDialog", "appExport"},
        {"Snapshot", "QDialog", "snapshotExport"},
        {"Print", "QDialog", "printerExport"},
        {"Dashboard", "DashBoardDlg", "openDashBoard"},
        {"Home", "StandardHomeDlg", "fileHome"},
        {"New from Wizard", "QDialog", "fileNewWizard"},
        {"Import options", "QDialog", "fileImport"},
    };
    for (const auto& row : rows) {
        GUT_FileDialog::SetDialogScript(
            [image](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(image)}; });
        if (std::string(row.action) == "fileImport")
            Trigger("addImageElement");
        ExpectModalOnScreen(row.dialog, row.what, [&] { Trigger(row.action); });
        // A dialog behind the first (a progress) goes with it.
        QCoreApplication::processEvents();
    }
}

namespace screen_fit_shell {

// The docks the user sees in the main window: docked, shown and in front
// of their tab group.
std::vector<QDockWidget*> DocksInSight(QMainWindow* window)
{
    std::vector<QDockWidget*> docks;
    for (QDockWidget* dock : window->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (dock->isVisible() && !dock->isFloating() && QRect(QPoint(), window->size()).intersects(dock->geometry()))
            docks.push_back(dock);
    return docks;
}

// The visible tool palettes' windows.
std::vector<QWidget*> PalettesShown()
{
    std::vector<QWidget*> shown;
    auto* manager = dynamic_cast<QUI_LayoutManagerMacImpl*>(ShellTestApplication::Get()->GetLayoutManager());
    if (!manager)
        return shown;
    for (UI_CarbonFloatingToolBar* palette :
         {manager->DrawingPalette(), manager->AnimationPalette(), manager->BonePalette(), manager->EffectsPalette()})
        if (palette && palette->Window() && palette->Window()->isVisible())
            shown.push_back(palette->Window());
    return shown;
}

// Once the program has placed the shown palettes and the window manager
// has put them, and the main window, where Qt says they are.
bool PalettesPlaced(QMainWindow* window)
{
    auto* manager = dynamic_cast<QUI_LayoutManagerMacImpl*>(ShellTestApplication::Get()->GetLayoutManager());
    if (!manager || manager->PlacingPalettes())
        return false;
    std::vector<const QWidget*> windows{window};
    for (QWidget* palette : PalettesShown())
        windows.push_back(palette);
    return shell_x11::WindowManagerAgrees(windows);
}

// What of the main window a palette lies over: the panels it covers and
// its tool bars, by name; empty when it keeps to the canvas.
QStringList CoveredBy(QMainWindow* window, const QWidget* palette)
{
    QStringList covered;
    const QRect frame = palette->frameGeometry();
    for (QDockWidget* dock : DocksInSight(window))
        if (frame.intersects(GlobalRect(dock)))
            covered << dock->windowTitle();
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        if (bar->isVisible() && !bar->isFloating() && frame.intersects(GlobalRect(bar)))
            covered << QStringLiteral("tool bar ") + bar->objectName();
    return covered;
}

} // namespace screen_fit_shell

TEST_F(ScreenFit, a_panel_shown_from_the_window_menu_docks_with_room_and_the_tool_windows_keep_off_the_panels)
{
    using namespace screen_fit_shell;
    ASSERT_TRUE(Maximised(window)) << Describe(window->frameGeometry()).toStdString();
    auto* manager = dynamic_cast<QUI_LayoutManagerMacImpl*>(App()->GetLayoutManager());
    ASSERT_NE(manager, nullptr);
    // Window > Animation Tools, beside the Drawing Tools.
    const bool animationShown = manager->AnimationPalette() && manager->AnimationPalette()->IsVisible();
    if (manager->AnimationPalette() && !animationShown)
        manager->OnMenuWindowActivated(QUI_LayoutManagerMacImpl::eAnimationToolsItem);
    if (manager->DrawingPalette() && !manager->DrawingPalette()->IsVisible())
        manager->OnMenuWindowActivated(QUI_LayoutManagerMacImpl::eDrawingToolsItem);
    ASSERT_GE(PalettesShown().size(), 2u);
    const auto clear = [&] {
        if (!PalettesPlaced(window))
            return false;
        for (QWidget* palette : PalettesShown())
            if (!CoveredBy(window, palette).isEmpty())
                return false;
        return true;
    };
    EXPECT_TRUE(RunUntil(clear, 20000)) << "maximised";

    QUI_Window* camera = App()->GetLayoutManager()->GetWindow(3);
    ASSERT_NE(camera, nullptr);
    Trigger((camera->objectName() + QStringLiteral("ShowHide")).toLatin1().constData());
    auto* dock = qobject_cast<QDockWidget*>(camera->window());
    ASSERT_NE(dock, nullptr);
    ASSERT_TRUE(RunUntil([&] { return dock->isVisible() && !dock->isFloating(); }, 5000));
    // Room for its buttons to read whole, as far as the window has it: or
    // all the room the drawing view could give.
    const int wanted = std::min(camera->internalWidget()->sizeHint().width(), int(window->width() * 0.45));
    QWidget* central = window->centralWidget();
    EXPECT_TRUE(RunUntil(
        [&] { return dock->width() >= wanted || central->width() <= central->minimumSizeHint().width() + 8; }, 3000))
        << dock->width() << " of " << wanted;
    // Where the canvas left to the drawing view holds the palettes side by
    // side, they keep off the panels; where it cannot (a small screen at
    // double scale), off the panels' titles and the tool bars.
    const auto widthsOf = [] {
        int widths = 0;
        for (QWidget* palette : PalettesShown())
            widths += palette->frameGeometry().width() + 4;
        return widths;
    };
    const auto offTitlesAndBars = [&] {
        for (QWidget* palette : PalettesShown()) {
            for (const QRect& title : manager->PanelTitles())
                if (palette->frameGeometry().intersects(title))
                    return false;
            for (const QString& covered : CoveredBy(window, palette))
                if (covered.startsWith("tool bar"))
                    return false;
        }
        return true;
    };
    // Placed where they stay: a busy machine lays the docked Camera View
    // out after the palettes' first placement, and they follow it.
    RunUntil(
        [&] {
            return PalettesPlaced(window)
                   && (widthsOf() > manager->ToolWindowArea().width() ? offTitlesAndBars() : clear());
        },
        20000);
    const QRect canvas = manager->ToolWindowArea();
    const int widths = widthsOf();
    for (QWidget* palette : PalettesShown()) {
        SCOPED_TRACE(palette->windowTitle().toStdString());
        if (widths <= canvas.width()) {
            EXPECT_EQ(CoveredBy(window, palette), QStringList()) << "with the Camera View docked";
            continue;
        }
        for (const QRect& title : manager->PanelTitles())
            EXPECT_FALSE(palette->frameGeometry().intersects(title)) << Describe(title).toStdString();
        for (const QString& covered : CoveredBy(window, palette))
            EXPECT_FALSE(covered.startsWith("tool bar")) << covered.toStdString();
    }
    // Its buttons read whole, or elided with their whole label as tip.
    for (QToolButton* button : dock->findChildren<QToolButton*>()) {
        if (!button->isVisible() || button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        if (button->width() < button->sizeHint().width()) {
            EXPECT_EQ(button->toolTip(), button->text()) << "elided \"" << button->text().toStdString() << "\"";
        }
    }
    // The screen shows the panel's title and the palettes as they paint.
    if (QWidget* title = dock->titleBarWidget()) {
        EXPECT_TRUE(RunUntil([title] { return ShownAsPainted(title); }, 10000));
    }
    Trigger((camera->objectName() + QStringLiteral("ShowHide")).toLatin1().constData());
    if (!animationShown)
        manager->OnMenuWindowActivated(QUI_LayoutManagerMacImpl::eAnimationToolsItem);
}

TEST_F(ScreenFit, a_splitter_drag_between_two_panels_resizes_them_and_tears_neither_out)
{
    using namespace screen_fit_shell;
    ASSERT_TRUE(Maximised(window)) << Describe(window->frameGeometry()).toStdString();
    Settle();
    // Two docks one above the other in one area, or else side by side (a
    // small screen's panels below the canvas): the separator between them.
    QDockWidget* upper = nullptr;
    QDockWidget* lower = nullptr;
    bool sideBySide = false;
    const std::vector<QDockWidget*> docks = DocksInSight(window);
    for (const bool across : {false, true})
        for (QDockWidget* a : docks)
            for (QDockWidget* b : docks) {
                if (upper || a == b || window->dockWidgetArea(a) != window->dockWidgetArea(b))
                    continue;
                const QRect ga = a->geometry(), gb = b->geometry();
                const bool next = across ? ga.y() == gb.y() && gb.left() > ga.right() && gb.left() - ga.right() < 16
                                         : ga.x() == gb.x() && gb.top() > ga.bottom() && gb.top() - ga.bottom() < 16;
                if (next)
                    upper = a, lower = b, sideBySide = across;
            }
    ASSERT_NE(upper, nullptr) << "no two panels stacked or side by side";
    // Along the drag: heights of stacked docks, widths of docks side by side.
    const auto extent = [&](const QWidget* w) { return sideBySide ? w->width() : w->height(); };
    const auto end = [&](const QWidget* w) { return sideBySide ? w->geometry().right() : w->geometry().bottom(); };
    const auto start = [&](const QWidget* w) { return sideBySide ? w->geometry().left() : w->geometry().top(); };
    const auto along = [&](int d) { return sideBySide ? QPoint(d, 0) : QPoint(0, d); };
    ASSERT_GE(start(lower) - 1, end(upper) + 1);
    PointerDrag pointer(window);
    const auto drag = [&](int from, int by) {
        const QPoint middle = upper->geometry().center();
        pointer.Drag(sideBySide ? QPoint(from, middle.y()) : QPoint(middle.x(), from), along(by));
    };
    // Pressed at the first row of the separator (a hurried hand) and dragged
    // down (or right), then at its middle and dragged back.
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "its first row, down" : "its middle, up");
        const int from = first ? end(upper) + 1 : (end(upper) + start(lower)) / 2;
        const int before = extent(upper);
        drag(from, first ? 40 : -40);
        EXPECT_TRUE(RunUntil([&] { return first ? extent(upper) > before : extent(upper) < before; }, 3000))
            << upper->windowTitle().toStdString() << " " << before << " -> " << extent(upper);
        for (QDockWidget* dock : window->findChildren<QDockWidget*>())
            EXPECT_FALSE(dock->isFloating()) << dock->windowTitle().toStdString() << " torn out";
    }
    // Still docked, its title painted where it is.
    if (QWidget* title = upper->titleBarWidget()) {
        EXPECT_TRUE(RunUntil([title] { return ShownAsPainted(title); }, 10000));
    }
    ExpectPanelsShownExactly(window);
}

TEST_F(ScreenFit, tool_bars_opened_from_the_window_menu_keep_off_the_main_tool_bar_the_panels_and_one_another)
{
    ExpectToolBarsClear(false);
}

void ScreenFit::ExpectToolBarsClear(bool busy)
{
    using namespace screen_fit_shell;
    ASSERT_TRUE(Maximised(window)) << Describe(window->frameGeometry()).toStdString();
    Settle();
    auto* manager = dynamic_cast<QUI_LayoutManagerMacImpl*>(App()->GetLayoutManager());
    ASSERT_NE(manager, nullptr);
    std::vector<int> opened;
    for (const auto& [item, palette] :
         {std::pair{QUI_LayoutManagerMacImpl::eDrawingToolsItem, manager->DrawingPalette()},
          std::pair{QUI_LayoutManagerMacImpl::eAnimationToolsItem, manager->AnimationPalette()},
          std::pair{QUI_LayoutManagerMacImpl::eBoneToolsItem, manager->BonePalette()},
          std::pair{QUI_LayoutManagerMacImpl::eEffectsItem, manager->EffectsPalette()}}) {
        ASSERT_NE(palette, nullptr);
        if (!palette->IsVisible())
            opened.push_back(item);
    }
    const auto close = qScopeGuard([&] {
        for (const int item : opened)
            manager->OnMenuWindowActivated(item);
    });
    const auto pause = [](int signal) {
        if (s_windowManager)
            ::kill(pid_t(s_windowManager->processId()), signal);
    };
    if (busy)
        pause(SIGSTOP);
    // Going again whatever fails.
    const auto resume = qScopeGuard([&] { pause(SIGCONT); });
    for (const int item : opened)
        manager->OnMenuWindowActivated(item);
    ASSERT_TRUE(RunUntil([] { return PalettesShown().size() == 4; }, 5000));
    if (busy) {
        // The program has placed them, each by the frame it expects, and
        // placed again those its own moves put over another.
        ASSERT_TRUE(RunUntil(
            [&] {
                Settle();
                return !manager->PlacingPalettes();
            },
            5000));
        pause(SIGCONT);
    }
    for (QWidget* palette : PalettesShown())
        ASSERT_TRUE(RunUntil([palette] { return palette->windowHandle() && palette->windowHandle()->isExposed(); },
                             10000))
            << palette->windowTitle().toStdString();
    const auto clear = [&] {
        if (!PalettesPlaced(window))
            return false;
        const std::vector<QWidget*> shown = PalettesShown();
        for (QWidget* palette : shown) {
            if (!CoveredBy(window, palette).isEmpty())
                return false;
            for (QWidget* other : shown)
                if (other != palette && other->frameGeometry().intersects(palette->frameGeometry()))
                    return false;
        }
        return true;
    };
    EXPECT_TRUE(RunUntil(clear, 20000));
    const QRect area = FreeArea(window);
    const std::vector<QWidget*> shown = PalettesShown();
    for (QWidget* palette : shown) {
        SCOPED_TRACE(palette->windowTitle().toStdString());
        const QStringList covered = CoveredBy(window, palette);
        EXPECT_TRUE(covered.isEmpty()) << "at " << Describe(palette->frameGeometry()).toStdString() << " over "
                                       << covered.join(", ").toStdString() << "; "
                                       << shell_x11::DescribeServer(palette).toStdString();
        EXPECT_TRUE(area.contains(palette->frameGeometry())) << Describe(palette->frameGeometry()).toStdString();
        for (QWidget* other : shown) {
            if (other != palette) {
                EXPECT_FALSE(other->frameGeometry().intersects(palette->frameGeometry()))
                    << "over " << other->windowTitle().toStdString() << "; "
                    << shell_x11::DescribeServer(palette).toStdString() << "; "
                    << shell_x11::DescribeServer(other).toStdString();
            }
        }
        EXPECT_TRUE(RunUntil([palette] { return ShownAsPainted(palette); }, 10000)) << "covered";
    }
    // The main tool bar is on the screen as it paints itself.
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        if (bar->parentWidget() == window && bar->isVisible() && !bar->isFloating()) {
            EXPECT_TRUE(RunUntil([bar] { return ShownAsPainted(bar); }, 10000)) << bar->objectName().toStdString();
        }
    }
}

TEST_F(ScreenFit, the_timeline_opens_with_its_layer_rows_in_sight_and_the_tool_windows_off_the_panels_titles)
{
    using namespace screen_fit_shell;
    ASSERT_TRUE(Maximised(window)) << Describe(window->frameGeometry()).toStdString();
    Settle();
    auto* manager = dynamic_cast<QUI_LayoutManagerMacImpl*>(App()->GetLayoutManager());
    ASSERT_NE(manager, nullptr);
    const std::pair<int, UI_CarbonFloatingToolBar*> bars[] = {
        {QUI_LayoutManagerMacImpl::eDrawingToolsItem, manager->DrawingPalette()},
        {QUI_LayoutManagerMacImpl::eAnimationToolsItem, manager->AnimationPalette()},
        {QUI_LayoutManagerMacImpl::eBoneToolsItem, manager->BonePalette()},
        {QUI_LayoutManagerMacImpl::eEffectsItem, manager->EffectsPalette()}};
    std::vector<int> opened;
    for (const auto& [item, palette] : bars) {
        ASSERT_NE(palette, nullptr);
        if (!palette->IsVisible()) {
            manager->OnMenuWindowActivated(item);
            opened.push_back(item);
        }
    }
    ASSERT_TRUE(RunUntil([] { return PalettesShown().size() == 4; }, 5000));
    const auto offTitles = [&] {
        for (QWidget* palette : PalettesShown())
            for (const QRect& title : manager->PanelTitles())
                if (palette->frameGeometry().intersects(title))
                    return false;
        return true;
    };
    RunUntil(offTitles, 10000);

    QRect rowsRect;
    ExpectLayerRowsShown(window, rowsRect);
    if (HasFatalFailure())
        return;
    // No tool window over a panel's title; none over the Timeline's rows.
    for (QWidget* palette : PalettesShown()) {
        SCOPED_TRACE(palette->windowTitle().toStdString());
        for (const QRect& title : manager->PanelTitles())
            EXPECT_FALSE(palette->frameGeometry().intersects(title))
                << Describe(palette->frameGeometry()).toStdString() << " over " << Describe(title).toStdString();
        EXPECT_FALSE(palette->frameGeometry().intersects(rowsRect)) << Describe(palette->frameGeometry()).toStdString();
    }
    for (const int item : opened)
        manager->OnMenuWindowActivated(item);
}

TEST_F(ScreenFit, each_workspace_the_program_ships_shows_the_timeline_with_its_layer_rows)
{
    using namespace screen_fit_shell;
    ASSERT_TRUE(Maximised(window)) << Describe(window->frameGeometry()).toStdString();
    Settle();
    QUI_LayoutManagerInterface* manager = App()->GetLayoutManager();
    const QUI_Layout before = manager->CurrentLayout();
    const std::list<QUI_Layout> shipped = manager->SystemLayouts();
    int tried = 0;
    for (const QUI_Layout& workspace : shipped) {
        if (workspace.IsFullScreenMode())
            continue;
        SCOPED_TRACE(workspace.GetName().ToQString().toStdString());
        manager->SetCurrentLayout(workspace, true);
        Settle();
        ASSERT_EQ(manager->CurrentLayout().GetID(), workspace.GetID());
        QRect rows;
        ExpectLayerRowsShown(window, rows);
        ++tried;
    }
    EXPECT_GE(tried, 3) << "Drawing, Animation and Scene Planning";
    manager->SetCurrentLayout(before, true);
    Settle();
}

TEST_F(ScreenFit, the_small_screens_layout_kept_automatically_gives_way_on_a_larger_screen_and_a_saved_one_stays)
{
    using namespace screen_fit_shell;
    ASSERT_TRUE(Maximised(window)) << Describe(window->frameGeometry()).toStdString();
    Settle();
    auto* manager = dynamic_cast<QUI_LayoutManagerMacImpl*>(App()->GetLayoutManager());
    ASSERT_NE(manager, nullptr);
    if (manager->SmallScreen())
        GTEST_SKIP() << "a screen the program's larger layout fits (the laptop's) plays the small one too";
    // The Colour Palette's dock (a project's panels are made anew with it).
    const auto colours = [manager]() -> QDockWidget* {
        QUI_Window* panel = manager->GetWindow(15);
        return panel ? qobject_cast<QDockWidget*>(panel->window()) : nullptr;
    };
    ASSERT_NE(colours(), nullptr);
    // This screen played as a small one, then as a larger one; the
    // arrangement kept from one start to the next, as the program does.
    const int freeHeight = window->screen()->availableGeometry().height();
    const auto playSmall = [freeHeight](bool small) {
        QUI_LayoutManagerMacImpl::s_roomyHeight = small ? freeHeight + 1 : freeHeight;
    };
    struct Back
    {
        ~Back()
        {
            QUI_LayoutManagerMacImpl::s_roomyHeight = QUI_LayoutManagerMacImpl::kRoomyHeight;
            UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eSaveWorkspaceAutomatically] = false;
        }
    } back;
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eSaveWorkspaceAutomatically] = true;
    ShellBoxes boxes;
    const auto compact = [&] { return colours() && window->dockWidgetArea(colours()) == Qt::BottomDockWidgetArea; };

    playSmall(true);
    manager->OnLoadDefaultLayout();
    Settle();
    ASSERT_TRUE(compact()) << "the small screen's layout: the side panels below";
    // The project closes, the arrangement kept; the next start is on the
    // larger screen, in the window's place on the small one, which the
    // user then maximises.
    App()->CloseWorkingDoc(false);
    window->showNormal();
    window->setGeometry(QRect(window->geometry().topLeft(), QSize(640, 405)));
    ASSERT_TRUE(RunUntil([&] { return window->width() == 640 && !window->isMaximized(); }, 10000));
    playSmall(false);
    App()->OnFileNewIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    Settle();
    ASSERT_TRUE(Maximised(window)) << Describe(window->frameGeometry()).toStdString();
    Settle();
    QDockWidget* palette = colours();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(window->dockWidgetArea(palette), Qt::RightDockWidgetArea) << "the larger screen's layout";
    EXPECT_TRUE(RunUntil([&] { return palette->isVisible() && ShownAsPainted(palette); }, 10000))
        << "the Colour Palette beside the canvas at " << Describe(GlobalRect(palette)).toStdString();
    EXPECT_GT(palette->x(), window->width() / 2);
    QRect rows;
    ExpectLayerRowsShown(window, rows);
    // Kept again on the larger screen, it opens there as it was.
    App()->CloseWorkingDoc(false);
    App()->OnFileNewIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    Settle();
    ASSERT_NE(colours(), nullptr);
    EXPECT_EQ(window->dockWidgetArea(colours()), Qt::RightDockWidgetArea);

    // A workspace the user saved on the small screen stays as made.
    playSmall(true);
    manager->OnLoadDefaultLayout();
    Settle();
    ASSERT_TRUE(compact());
    manager->OnSaveCurrentLayout();
    const QUI_Layout saved = manager->CurrentLayout();
    ASSERT_GT(saved.GetOverWritedLayout(), 0) << "saved over the program's own";
    playSmall(false);
    manager->OnLoadDefaultLayout();
    Settle();
    EXPECT_FALSE(compact());
    manager->SetCurrentLayout(saved, true);
    Settle();
    EXPECT_TRUE(compact()) << "the user's own workspace as they saved it";

    // The next stories start on the shipped workspaces.
    manager->OnRestoreCurrentLayout();
    for (const QUI_Layout& layout : std::list<QUI_Layout>(manager->MenuLayouts()))
        if (layout.GetName() == UT_String("Workspace saved automatically")) {
            manager->SetCurrentLayout(layout, false);
            manager->OnDeleteCurrentLayout();
        }
    Settle();
}

TEST_F(ScreenFit, the_tabs_of_the_panels_below_show_their_whole_titles)
{
    using namespace screen_fit_shell;
    ASSERT_TRUE(Maximised(window)) << Describe(window->frameGeometry()).toStdString();
    Settle();
    auto* manager = dynamic_cast<QUI_LayoutManagerMacImpl*>(App()->GetLayoutManager());
    ASSERT_NE(manager, nullptr);
    // The small screen's layout, where the side panels join the Timeline's
    // row as tabs (on the laptop the screen plays a small one).
    struct Back
    {
        ~Back() { QUI_LayoutManagerMacImpl::s_roomyHeight = QUI_LayoutManagerMacImpl::kRoomyHeight; }
    } back;
    QUI_LayoutManagerMacImpl::s_roomyHeight = window->screen()->availableGeometry().height() + 1;
    manager->OnLoadDefaultLayout();
    Settle();
    QTabBar* bar = nullptr;
    for (QTabBar* each : window->findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
        for (int i = 0; i < each->count(); ++i)
            if (each->isVisible() && each->tabText(i) == QLatin1String("Colour Palette"))
                bar = each;
    ASSERT_NE(bar, nullptr) << "no tab of the Colour Palette";
    ASSERT_GE(bar->count(), 4);
    for (int i = 0; i < bar->count(); ++i) {
        const QString title = bar->tabText(i);
        SCOPED_TRACE(title.toStdString());
        bar->setCurrentIndex(i);
        Settle();
        const QRect tab = bar->tabRect(i);
        // Its title whole, and the tab in the bar's sight once chosen.
        EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(title)) << Describe(tab).toStdString();
        EXPECT_TRUE(bar->rect().contains(tab)) << Describe(tab).toStdString() << " in " << Describe(bar->rect()).toStdString();
        EXPECT_EQ(bar->tabToolTip(i), title);
    }
    bar->setCurrentIndex(0);
    EXPECT_TRUE(RunUntil([bar] { return ShownAsPainted(bar); }, 10000));
    QUI_LayoutManagerMacImpl::s_roomyHeight = QUI_LayoutManagerMacImpl::kRoomyHeight;
    manager->OnLoadDefaultLayout();
    Settle();
}

TEST_F(ScreenFit, the_separator_above_the_timeline_dragged_leaves_every_panel_shown_as_it_paints_itself)
{
    using namespace screen_fit_shell;
    ASSERT_TRUE(Maximised(window)) << Describe(window->frameGeometry()).toStdString();
    Settle();
    QUI_Window* panel = App()->GetLayoutManager()->GetWindow(10);
    ASSERT_NE(panel, nullptr);
    auto* timeline = qobject_cast<QDockWidget*>(panel->window());
    ASSERT_NE(timeline, nullptr);
    ASSERT_TRUE(timeline->isVisible());
    QWidget* central = window->centralWidget();
    ASSERT_NE(central, nullptr);
    const int gapTop = central->geometry().bottom() + 1, gapBottom = timeline->geometry().top() - 1;
    ASSERT_LE(gapTop, gapBottom);
    PointerDrag pointer(window);
    const int x = timeline->geometry().center().x();
    const int before = timeline->height();
    pointer.Drag(QPoint(x, (gapTop + gapBottom) / 2), QPoint(0, -40));
    EXPECT_TRUE(RunUntil([&] { return timeline->height() > before; }, 3000)) << before << " -> " << timeline->height();
    ExpectPanelsShownExactly(window);
    const int grown = timeline->height();
    pointer.Drag(QPoint(x, (central->geometry().bottom() + timeline->geometry().top()) / 2), QPoint(0, 40));
    EXPECT_TRUE(RunUntil([&] { return timeline->height() < grown; }, 3000)) << grown << " -> " << timeline->height();
    ExpectPanelsShownExactly(window);
}

namespace screen_fit_shell {

// The box of the pixels of the picture that differ from its commonest
// colour (the canvas's background), or that are blue when `blue`.
QRect MarkedBox(const QImage& picture, bool blue)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[rgb.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most)
            background = colour, most = count;
    QRect box;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            const bool marked = blue ? qBlue(p) > 150 && qRed(p) < 110 && qGreen(p) < 130
                                     : std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background))
                                               + std::abs(qBlue(p) - qBlue(background))
                                           > 24;
            if (marked)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// The canvas as the screen shows it, with the tool windows that float over
// it (and come back with a tool chosen) hidden while it lives.
class BareCanvas
{
public:
    BareCanvas(QWidget* window, QWidget* canvas)
        : m_window(window)
        , m_canvas(canvas)
    {}
    ~BareCanvas()
    {
        for (const QPointer<QWidget>& top : m_hidden)
            if (top)
                top->show();
    }
    QImage Shown()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != m_window && top->isVisible() && top->frameGeometry().intersects(GlobalRect(m_canvas))) {
                m_hidden.emplace_back(top);
                top->hide();
            }
        m_canvas->update();
        return ShownOnScreen(m_canvas, m_canvas->rect());
    }
    QWidget* Canvas() const { return m_canvas; }

private:
    QWidget* m_window;
    QWidget* m_canvas;
    std::vector<QPointer<QWidget>> m_hidden;
};

// What the view draws lies about the middle of its canvas on the screen and
// takes more than half its height, as at scale 1.
void ExpectFilled(BareCanvas& bare, const std::string& what = "field chart")
{
    QWidget* canvas = bare.Canvas();
    const qreal ratio = canvas->devicePixelRatioF();
    const QSize device = canvas->size() * ratio;
    const QPoint middle(device.width() / 2, device.height() / 2);
    QRect box;
    const bool centred = RunUntil(
        [&] {
            box = MarkedBox(bare.Shown(), false);
            return !box.isEmpty() && (box.center() - middle).manhattanLength() <= 8 * ratio
                   && box.height() > device.height() / 2;
        },
        10000);
    EXPECT_TRUE(centred) << what << " at " << Describe(box).toStdString() << " in a canvas of " << device.width()
                         << "x" << device.height();
}

} // namespace screen_fit_shell

// At double scale the view's OpenGL canvas has twice the widget's pixels
// each way: the picture must fill them, and the stroke a drag draws must
// show under the pointer's path.
TEST_F(ScreenFit, the_drawing_view_fills_its_canvas_on_the_screen_and_a_drag_draws_under_the_pointer)
{
    using namespace screen_fit_shell;
    ASSERT_TRUE(Maximised(window));
    // A new project made with the program's own drawing tools.
    ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
    App()->CloseWorkingDoc(false);
    DT_InstallDrawingTools();
    auto reinstall = qScopeGuard([] { ToolTests::RecordingToolSet::Reinstall(); });
    App()->OnFileNewIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    shell_view::ViewsOnOpenGL();
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    CCanvasView* view = App()->GetDrawingEnvironment()->GetCanvasView();
    ASSERT_TRUE(RunUntil([&] { return view->DrawsWithOpenGL(); }, 10000));
    QWidget* canvas = view->GetCanvasWidget();
    BareCanvas bare(window, canvas);
    const qreal ratio = canvas->devicePixelRatioF();
    const QSize device = canvas->size() * ratio;
    const QPoint middle(device.width() / 2, device.height() / 2);

    // The field chart lies about the canvas's middle, as it does at scale 1.
    ExpectFilled(bare);

    // A slanted drag, so that neither a flip nor a swap of sides can pass.
    App()->ChangeCurrentColor(CM_Rgba(20, 40, 220, 255));
    Trigger("brushTool");
    GR_VectorDrawingObj* drawing = CurrentVectorDrawing();
    ASSERT_NE(drawing, nullptr);
    const QPoint a(canvas->width() * 3 / 10, canvas->height() * 3 / 10);
    const QPoint b(canvas->width() * 7 / 10, canvas->height() * 6 / 10);
    shell_view::Mouse(canvas, QEvent::MouseButtonPress, a, Qt::LeftButton);
    for (int step = 1; step <= 40; ++step)
        shell_view::Mouse(canvas, QEvent::MouseMove, a + (b - a) * step / 40, Qt::LeftButton);
    shell_view::Mouse(canvas, QEvent::MouseButtonRelease, b, Qt::NoButton);
    ASSERT_TRUE(HasStrokes(CurrentVectorDrawing()));

    // In the document: as long against as high as the drag, whatever the scale.
    const GR_Box2d world = CurrentVectorDrawing()->GetBox();
    const double drawnSlant = (world.m_max.x - world.m_min.x) / (world.m_max.y - world.m_min.y);
    const double dragSlant = double(b.x() - a.x()) / double(b.y() - a.y());
    EXPECT_NEAR(drawnSlant, dragSlant, dragSlant * 0.15);

    // On the screen: from A to B in device pixels, give or take the brush.
    const QRect expected = QRect(a * ratio, b * ratio).normalized();
    QRect stroke;
    const bool under = RunUntil(
        [&] {
            stroke = MarkedBox(bare.Shown(), true);
            const int slack = int(12 * ratio);
            return !stroke.isEmpty() && std::abs(stroke.left() - expected.left()) <= slack
                   && std::abs(stroke.right() - expected.right()) <= slack
                   && std::abs(stroke.top() - expected.top()) <= slack
                   && std::abs(stroke.bottom() - expected.bottom()) <= slack;
        },
        10000);
    EXPECT_TRUE(under) << "stroke at " << Describe(stroke).toStdString() << ", dragged over "
                       << Describe(expected).toStdString();
}

TEST_F(ScreenFit, the_camera_top_and_side_views_fill_their_canvases_on_the_screen)
{
    using namespace screen_fit_shell;
    ASSERT_TRUE(Maximised(window));
    shell_view::ViewsOnOpenGL();
    CScrollDrawView* frame = App()->GetDrawingEnvironment()->GetCurrentFrame();
    ASSERT_NE(frame, nullptr);
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    ASSERT_NE(preferences, nullptr);
    const int kept = preferences->cameraViewFrames;
    auto restore = qScopeGuard([&] { preferences->cameraViewFrames = kept; });
    struct Case
    {
        const char* name;
        CVNEditorEnvironment* environment;
        int frames;
    };
    const Case views[] = {
        {"Camera View on OpenGL", App()->GetCameraEnvironment(), PR_Preferences::eOpenGLFrames},
        // The software picture shown on the OpenGL host.
        {"Camera View in software", App()->GetCameraEnvironment(), PR_Preferences::eSoftwareFrames},
        {"Top View", App()->GetTopEnvironment(), PR_Preferences::eOpenGLFrames},
        {"Side View", App()->GetSideEnvironment(), PR_Preferences::eOpenGLFrames},
    };
    for (const auto& [name, environment, frames] : views) {
        preferences->cameraViewFrames = frames;
        ASSERT_NE(environment, nullptr) << name;
        CCanvasView* view = environment->GetCanvasView();
        ASSERT_NE(view, nullptr) << name;
        // Shown in the main window's frame, as its tab on the right would.
        App()->OnSwitchToEditor(frame, environment);
        ASSERT_EQ(environment->GetCurrentFrame(), frame) << name;
        ASSERT_TRUE(RunUntil(
            [&] {
                return view->DrawsWithOpenGL() && view->GetCanvasWidget()->isVisible()
                       && view->GetCanvasWidget()->testAttribute(Qt::WA_Mapped);
            },
            10000))
            << name;
        auto* scene = dynamic_cast<CSceneView*>(view);
        ASSERT_NE(scene, nullptr) << name;
        const bool software = frames == PR_Preferences::eSoftwareFrames;
        ASSERT_TRUE(RunUntil(
            [&] {
                view->GetCanvasWidget()->update();
                return scene->DrewInSoftware() == software;
            },
            10000))
            << name;
        BareCanvas bare(window, view->GetCanvasWidget());
        ExpectFilled(bare, name);
    }
}

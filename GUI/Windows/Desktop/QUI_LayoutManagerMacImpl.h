#pragma once

// QUI_LayoutManagerMacImpl: the desktop's workspace manager. Over the
// platform-neutral workspace logic it supplies the workspace file's name,
// the Window menu with its palette items, the four floating tool palettes
// (or, without native tool bars, two docked tool bars) and the main tool
// bar, built when a document opens and removed when it closes, the toggle
// that hides and shows the floating tools, full screen, the palettes'
// places in each workspace and the main window's geometry in the
// preferences, and the state with no document open.
//
// Core flag 43 chooses native tool bars (palettes and the main tool bar);
// GUI flags 61-64 choose the drawing, scene, bone and effects tool bars,
// GUI flag 72 the single "LoadDefaultLayout" entry of the Window menu. A
// flag absent from its table counts as on.

#include "GUI/Windows/QUI_LayoutManagerInterface.h"

#include <QMargins>
#include <QPointer>
#include <QRect>

#include <list>
#include <memory>
#include <vector>

class GUT_Action;
class UI_CarbonFloatingToolBar;
class UI_CocoToolBar;
class QWindow;

class QUI_LayoutManagerMacImpl : public QUI_LayoutManagerInterface
{
    Q_OBJECT

public:
    using WidgetList = std::list<QPointer<QWidget>>;
    using PaletteList = std::list<QPointer<UI_CarbonFloatingToolBar>>;

    // Window-menu item ids of the palettes.
    enum { eDrawingToolsItem = -4, eAnimationToolsItem = -5, eBoneToolsItem = -6, eEffectsItem = -7 };

    QUI_LayoutManagerMacImpl();
    ~QUI_LayoutManagerMacImpl() override;

    UT_String LayoutFileName() const override;
    // Definition-file errors reach the caller.
    void LoadToolBars() override;
    void DeleteToolBars() override;
    // "mainWindowPos": 20 bytes, big-endian: the window state, then the
    // geometry's left, top, right and bottom.
    void SaveMainWindowState() const override;
    // Only 20 complete bytes with a rectangle of at least 50 x 50 starting
    // on a screen are taken; anything else places the window as on the
    // first run.
    void RestoreMainWindowState() override;
    void EnterModalMode(bool) override {}
    void SaveOSSpeceficControlsState(QUI_Layout& layout) override;
    void KeptAutomatically(const QUI_Layout& layout) override;
    void RestoreOSSpeceficControlsState(const QUI_Layout& layout) override;
    QWidget* GetWindowParent(int id) const override;
    void SetupAppForIdleState() override;
    void SetupAppForDockSystem() override {}
    void SetupFullScreen(bool on) override;

    void BuildMainCocoToolBar();
    // Keeps the visible palettes on their screen, clear of the main
    // window's menu and tool bars and of one another (a palette taller than
    // the room takes more columns). Over the main window a palette keeps to
    // its content's canvas, clear of the panels and their titles.
    void KeepPalettesClear();
    // Where, on the screen, the main window's content lets tool windows lie:
    // its canvas (QUI_Window::kToolWindowArea), else the central widget;
    // empty without either.
    QRect ToolWindowArea() const;
    // On the screen, the strip of the main window's frame above its
    // content: its title, menu bar and tool bars.
    QRect BarsStrip() const;
    // Whether the palette's window lies on its screen, off the bars and the
    // other shown palettes.
    bool PaletteClear(const QWidget* window) const;
    // On the screen, the title bars of the panels docked in sight.
    std::vector<QRect> PanelTitles() const;
    // Where on the canvas (`content`) the palette, framed by `decoration`,
    // lies clear of those `placed` before it, shaped to fit; failing that,
    // where in `room` it covers neither them nor a panel's title.
    QRect PlaceOnCanvas(UI_CarbonFloatingToolBar& palette, const QMargins& decoration, const QRect& from,
                        const QRect& content, const QRect& room, const std::vector<QRect>& placed) const;
    // The same once the window manager has placed the windows.
    void KeepPalettesClearSoon();
    // Whether a placement of the palettes is still to come (asked for and
    // not yet run).
    bool PlacingPalettes() const { return m_clearingPending; }
    // Whether the main window's screen is too small for the panels beside
    // the canvas (less than kRoomyHeight of free height, in the program's
    // pixels): a laptop at double scale.
    bool SmallScreen() const;
    static constexpr int kRoomyHeight = 600;
    static constexpr int kLeastBelow = 200;
    // Tests play a small or a larger screen on the one they have.
    static inline int s_roomyHeight = kRoomyHeight;
    // On a small screen the side panels give way: once one of the
    // program's own workspaces is applied, those docked at the sides join
    // the panels below as one tab group, beside them, so that the canvas
    // has the window's width for the tool windows; and the panels below,
    // squeezed to their titles by a window grown or shrunk, get back their
    // share of its height, room for the Timeline's rows. On a larger
    // screen the workspace that replaced the small screen's keeps at least
    // kLeastBelow for the panels below (three rows of the Timeline).
    void FitPanelsToScreen();
    // Shows the palette that holds the action, when it is hidden: a tool
    // chosen from a menu shows where it sits. False when no palette holds
    // it.
    bool ShowPaletteOf(const GUT_Action* action);
    void ShowFloatingTools(bool show, WidgetList& widgets, PaletteList& palettes);

    UI_CarbonFloatingToolBar* DrawingPalette() const { return m_drawing.get(); }
    UI_CarbonFloatingToolBar* AnimationPalette() const { return m_animation.get(); }
    UI_CarbonFloatingToolBar* BonePalette() const { return m_bone.get(); }
    UI_CarbonFloatingToolBar* EffectsPalette() const { return m_effects.get(); }
    UI_CocoToolBar* MainToolBar() const { return m_mainToolBar; }
    QToolBar* DrawingToolBar() const { return m_toolBar1; }
    QToolBar* SceneToolBar() const { return m_toolBar2; }

    // What the last hiding of the floating tools hid.
    static WidgetList& HiddenTools();
    static PaletteList& HiddenPalettes();

public slots:
    void OnShowHideToolbar();
    void OnCustomizeMainToolbar();
    void OnUpdateShowHideToolbar(GUT_CmdUI* io_cmdUI);
    void OnUpdateCustomizeMainToolbar(GUT_CmdUI* io_cmdUI);
    void OnShowFloatingTools() override;
    void PopulateWindowMenu(QMenu* menu) override;
    void OnMenuWindowActivated(int id) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UI_CarbonFloatingToolBar* Palette(int itemId) const;
    // Shows the hidden palette where it will stay, clear of the bars and
    // the other palettes.
    void ShowPalette(UI_CarbonFloatingToolBar& palette);
    // The palette window whose native window it is; null for any other.
    const QWidget* PaletteOfHandle(const QWindow* handle) const;
    static QMargins FrameMargins(const QWidget* window);
    // The frame a shown palette has: a palette not yet framed gets the one
    // of the others.
    QMargins FrameOfPalettes(const QWidget* window) const;
    static void MoveFrame(QWidget* window, const QPoint& frame, const QMargins& decoration);

    std::unique_ptr<UI_CarbonFloatingToolBar> m_drawing;
    std::unique_ptr<UI_CarbonFloatingToolBar> m_animation;
    std::unique_ptr<UI_CarbonFloatingToolBar> m_bone;
    std::unique_ptr<UI_CarbonFloatingToolBar> m_effects;
    UI_CocoToolBar* m_mainToolBar = nullptr;
    bool m_clearingPending = false;
    // The palette about to be shown, placed as if it were.
    QWidget* m_showing = nullptr;
    // Placements asked for by palettes the window manager moved since the
    // last asked for by the user or the main window.
    int m_placedAgain = 0;
    static constexpr int kMostPlacedAgain = 4;
    // The central widget watched for the room the panels leave it.
    QPointer<QWidget> m_watchedCentral;
    // A workspace was applied whose side panels have not yet given way.
    bool m_sidesGiveWay = false;
    // The workspace being applied, and the program's workspace whose side
    // panels gave way to the small screen in the arrangement in force (0
    // for none): what the workspace kept automatically was made from.
    int m_applyingId = 0;
    int m_fittedFrom = 0;
    // The workspace in force replaced, on a larger screen, the one kept
    // while the small screen's fit was in force.
    bool m_cameFromSmallScreen = false;

    static Qt::WindowStates s_lastWindowState;
};

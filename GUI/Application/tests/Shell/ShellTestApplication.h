#pragma once

// The application object of the shell tests: the product's, started once
// for the whole run over the shipped resources, with private preference
// stores and XDG folders, and start-up behaviour 5 (nothing opened). It
// records the slots it posts and the end of the event loop instead of
// ending it.

#include "GUI/Application/CVNApplication.h"
#include "GUI/Documents/CVNDocument.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include "GUI/ProjectDialogs/Storyline/SQ_TransitionManagerDlg.h"
#include "GUI/Resources/PR_PrefsRend.h"
#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/WebMessage/WM_MessageProvider.h"
#include "GUI/WebMessage/WM_WebMessageWidget.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/GUT_DeferredPanel.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTimerTurn.h"
#include "GUI/Timeline/TL_TimelineCommandHandlerQT.h"
#include "GUI/TimelineControls/TL_DockWindow.h"
#include "GUI/Templates/QV_Frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPointF>
#include <QTimer>
#include <QByteArray>
#include <QList>

#include <cstdlib>
#include <vector>

// Records every box with its type, title and text; the save question is
// answered Don't Save.
struct ShellBoxes : UT_MessageHandler
{
    struct Box
    {
        int type;
        UT_String title;
        UT_String text;
    };
    std::vector<Box> shown;
    UT_MsgHandlerSetter setter{this};

    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String&,
                      const UT_String&, const UT_String&) override
    {
        shown.push_back({int(type), title, text});
        return 1;
    }
    int AskSaveChange(bool, const UT_String&, const UT_String&) override { return 2; }
};

// Records, with each box, whether a progress window stood over it then
// (modal, it would hold the box unanswerable).
struct BoxesOverProgress : ShellBoxes
{
    int underProgress = 0;
    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& a,
                      const UT_String& b, const UT_String& c) override
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            underProgress += top->isVisible() && top->inherits("GUT_ProgressWnd");
        return ShellBoxes::HandleMessage(type, title, text, a, b, c);
    }
};

// Exposes a new drawing at frames 0 to frames - 1 of the project's first
// vector level and makes frame 0 of that level the current cell; the
// level, or null when the current scene has none.
inline AS_DrawingLevelObj* ExposeFirstVectorDrawing(CAnimationSetObj* set, unsigned frames)
{
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    for (int i = 0; order && i < order->GetSize(); ++i) {
        AS_DopeSheetLevelObj* candidate = order->GetLevelPtr(unsigned(i));
        auto* level = candidate && candidate->GetLevelType() == eVectorDrawingLevel
                          ? dynamic_cast<AS_DrawingLevelObj*>(candidate)
                          : nullptr;
        if (!level)
            continue;
        level->SetCellDrawingId(level->CreateDrawing(), 0, frames);
        AS_GlobalCellIteratorObservable::GetInstance().SetCurrentPos(
            0, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
        return level;
    }
    return nullptr;
}

// A project document that counts its destructions.
class CountingDocument : public CVNDocument
{
public:
    explicit CountingDocument(QObject* parent)
        : CVNDocument(parent)
    {}
    ~CountingDocument() override { ++destroyed; }
    static inline int destroyed = 0;
};

// No Q_OBJECT: it adds no slots, so posted slots are looked up as the
// product's.
class ShellTestApplication : public CVNApplication
{
public:
    using CVNApplication::CVNApplication;

    static ShellTestApplication* Get() { return static_cast<ShellTestApplication*>(Instance()); }

    // With holdPosts the slots are only recorded, not run.
    bool holdPosts = false;
    void PostSlot(const char* signature, int delayMs = 0) override
    {
        posted << QByteArray(signature);
        if (!holdPosts)
            CVNApplication::PostSlot(signature, delayMs);
    }
    void PostSlotFirst(const char* signature) override
    {
        posted << QByteArray(signature);
        if (!holdPosts)
            CVNApplication::PostSlotFirst(signature);
    }
    void QuitEventLoop() override { ++quits; }
    CVNDocument* CreateDocument(QObject* parent) override { return new CountingDocument(parent); }

    // A product variant without any optional panel.
    bool onlyLastingPanels = false;
    // Runs as the panels are made, while a project is being set up.
    std::function<void()> onApplicationCrtl;
    void CreateApplicationCrtl(SmPtr<DT_DrawingToolManager>& drawing, SmPtr<SP_ScenePlanningToolManager>& scene) override
    {
        if (onApplicationCrtl)
            onApplicationCrtl();
        if (!onlyLastingPanels) {
            CVNApplication::CreateApplicationCrtl(drawing, scene);
            return;
        }
        CreateTemplateBrowser(0, m_templateBrowser, UT_String(), UT_String("forms/TemplateBrowser.ui"), false, false,
                              true);
        CreateFctEditor(m_fctEditor);
        CreateTimelineView(m_timelineHandler, m_timeline, m_timelineDock);
        CreateDopeSheetView(m_dopeSheetView);
        CreateTransitionManagerDlg(m_transitionManager);
    }
    // The Library window's content (its stand-in until the panel is made).
    GUT_DeferredPanel* TakeTemplateBrowser()
    {
        GUT_DeferredPanel* host = m_templateBrowserHost;
        m_templateBrowserHost = nullptr;
        return host;
    }
    void PutTemplateBrowser(GUT_DeferredPanel* host) { m_templateBrowserHost = host; }
    void ClearAllWindows() { ClearWindows(); }
    SQ_TransitionManagerDlg* Storyline() { return GetStoryline(); }
    SQ_PageElementLayerListDlg* LayerManager() const { return m_layerManager; }
    CPropertyBar* PropertyBar() const { return m_propertiesWnd; }
    // The stories meet a project's window whole, as a user does once it has
    // painted; with panelsAfterPaint the program's own order holds.
    bool panelsAfterPaint = false;
    void MakeAfterFirstPaint(std::function<void()> then) override
    {
        if (panelsAfterPaint)
            CVNApplication::MakeAfterFirstPaint(std::move(then));
        else
            then();
    }
    // Panels the project's window makes once it has painted, not made yet.
    bool PanelsAfterPaintPending() const
    {
        return (m_dopeSheetHost && !m_dopeSheetHost->IsMade()) || m_favoriteColorsDue;
    }
    SQ_TransitionManagerDlg* MakeTransitionManagerAgain()
    {
        GetStoryline();
        CreateTransitionManagerDlg(m_transitionManager);
        return m_transitionManager;
    }
    QTimer* EditorsRefreshTimer() const { return m_refreshEditorsTimer; }
    QTimer* ViewsRefreshTimer() const { return m_refreshViewsTimer; }

    // As before the first menu build of a process.
    void ForgetApplicationEntries()
    {
        m_applicationEntriesMade = false;
        m_preferencesEntry = m_aboutEntry = nullptr;
        delete m_quitEntry;
        m_quitEntry = nullptr;
    }
    bool ApplicationEntriesMade() const { return m_applicationEntriesMade; }
    void SetWorkingDocument(CVNDocument* document) { m_workingDoc = document; }
    void SetPropertyTabsWindow(QWidget* window) { m_propertyTabs = window; }
    void SetExportInProgress(bool on) { m_exportInProgress = on; }
    void SetPendingWebExporter(EX_WebExporter* exporter) { m_webExporter = exporter; }
    void SetCloudStagingFile(const PL_FileSpec& file) { m_cloudStagingFile = file; }
    // The answers of the voice-note overwrite question, counted.
    bool overwriteAnswer = false;
    int overwriteQuestions = 0;
    bool AskOverwriteSoundAnnotation() override
    {
        ++overwriteQuestions;
        return overwriteAnswer;
    }
    void ResetQuit()
    {
        m_quitting = false;
        m_closing = false;
        m_lastingStored = false;
        quits = 0;
        // The program would have ended: the next story's views paint and
        // take OpenGL.
        CCanvasView::HoldPaints(false);
        CCanvasView::HoldOpenGL(false);
        // The program would have ended under its farewell message.
        delete m_farewell.data();
        if (m_mainWindow && m_mainWindow->isHidden())
            m_mainWindow->show();
    }
    AA_MenuManager* AutoAnimate() const { return m_autoAnimate; }
    // The farewell message the last Quit left on the screen, or null.
    WM_WebMessageDlg* Farewell() const { return qobject_cast<WM_WebMessageDlg*>(m_farewell.data()); }

    TL_LumwickTimeline* Timeline() const { return m_timeline; }
    TL_TimelineGraphicsView* SoundTrack() const { return m_timelineGraphicsView; }
    QWidget* TimelineWindow() const
    {
        return m_timelineDock && m_timelineDock->GetImplementation()
                   ? static_cast<QWidget*>(m_timelineDock->GetImplementation()->GetNativeWindow())
                   : nullptr;
    }
    void UpdateTimelineTitle() override
    {
        ++timelineTitles;
        CVNApplication::UpdateTimelineTitle();
    }

    QList<QByteArray> posted;
    QList<QByteArray> postedAtStartup;
    int quits = 0;
    int timelineTitles = 0;
};

// The onion skin off while a story compares what a view shows of one cell
// with another's (the skin would show the neighbours), and as it was again
// afterwards, in memory and in the stored preference: it outlasts projects.
struct ShellOnionSkinOff
{
    ShellOnionSkinOff()
        : wasOn(ShellTestApplication::Get()->IsOnionSkinOn())
    {
        if (wasOn)
            ShellTestApplication::Get()->OnTurnOnOffOnion();
        PR_PrefsRend::GetInstance()->StoreAllPreferences();
    }
    ~ShellOnionSkinOff()
    {
        if (ShellTestApplication::Get()->IsOnionSkinOn() != wasOn)
            ShellTestApplication::Get()->OnTurnOnOffOnion();
        PR_PrefsRend::GetInstance()->StoreAllPreferences();
    }
    ShellOnionSkinOff(const ShellOnionSkinOff&) = delete;
    ShellOnionSkinOff& operator=(const ShellOnionSkinOff&) = delete;
    const bool wasOn;
};

inline ShellTestApplication* App()
{
    return ShellTestApplication::Get();
}

// Runs the command as its menu item or key would.
inline void Trigger(const char* id)
{
    GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
    ASSERT_NE(action, nullptr) << id;
    action->GetQAction()->trigger();
}

// Lets the work already under way run: the posted events and the single
// shots started before that fall due within 150 ms (posted slots, deferred
// layouts and panels, the palettes cleared of a resized window). What a
// thread, a paint or the window system brings has a condition of its own
// to wait on, with RunUntil.
inline void Settle()
{
    CvnRunStartedSingleShots(150);
}

// Runs events until done holds or the time is up; whether it held. It is
// not asked again once it holds: asking may run events (the window
// system's answers, a repaint) that change it the next moment.
inline bool RunUntil(std::function<bool()> const& done, int milliseconds = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Share of the pixels of two pictures of one size that differ visibly (by
// more than 48 in their summed channels); 1 for pictures of two sizes.
inline double ShellDiffering(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    long count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 48)
                ++count;
        }
    return double(count) / double(x.width() * x.height());
}

inline bool PlainlyRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

// How many pixels are plainly red.
inline int RedPixels(QImage const& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PlainlyRed(image.pixel(x, y)))
                ++red;
    return red;
}

// The middle of the plainly red pixels, rows from the top; (-1, -1) when
// none shows.
inline QPointF RedMiddle(QImage const& image)
{
    double x = 0, y = 0;
    int count = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < image.width(); ++column)
            if (PlainlyRed(image.pixel(column, row))) {
                x += column;
                y += row;
                ++count;
            }
    return count ? QPointF(x / count, y / count) : QPointF(-1, -1);
}

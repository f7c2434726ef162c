/*
 * Keeps an exposure sheet in step with the current scene: a grid of frames against visible
 * elements, a list box of elements beside it and a strip of further cells below. Notices come in
 * from the project's proxy, the global cell iterator, the colour editor and the grid; scene
 * changes mostly end in InternalUpdate, which sizes the grid, and UpdateSelection, which copies
 * the iterator's selection into it, while SelectionChange carries the user's selection the other
 * way. Because both directions touch one grid, changes made from code run under GridBlock, so they
 * do not return as user input. Outdated thumbnails are queued in m_refreshList, nearest to the
 * current cell first, and redrawn from there. The widgets must exist before Register fills them,
 * and UnRegister must run while they still do.
 */
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"

#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/CQVXListBox.h"
#include "GUI/ExposureSheet/CThumbnailDrawingMgr.h"
#include "GUI/ExposureSheet/DS_RefreshThumbSys.h"
#include "GUI/ExposureSheet/DS_ButtonBar.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/ExposureSheet/DS_SLTListBox.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/PR_UserColorSettings.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Acquisition/UT_TWAIN.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_GradientData.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Media/Scene/MMX_MediaSoundPlayer.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>

#include <algorithm>

namespace {

// Spare frames wanted after the last used one. The default is 0, in which case the callers that
// add this margin add nothing.
int FrameMargin()
{
    return UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::eEmptyFramesAfterLast, 0);
}

// When true, UpdateGrid takes the number of frames from the configured maximum and does not look
// at the scene's content.
bool FixedGridSize()
{
    return UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eExposureSheetGridLayout, true);
}

// The label "pageNumbering" of the application's main window, when it has one.
QLabel* FindPageLabel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(widget))
            if (auto* label = widget->findChild<QLabel*>(QStringLiteral("pageNumbering")))
                return label;
    return nullptr;
}

// Blocks a widget's signals for one scope.
class SignalBlock
{
public:
    // blockSignals returns the earlier state, which is kept so that nested blocks work: an inner
    // block ending inside an outer one puts back "blocked", not "open". A null object is accepted
    // and ignored.
    explicit SignalBlock(QObject* object)
        : m_object(object)
        , m_was(object ? object->blockSignals(true) : false)
    {}
    ~SignalBlock()
    {
        if (m_object)
            m_object->blockSignals(m_was);
    }
    // A copy would restore the old state a second time, possibly while another block still relies
    // on it.
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

private:
    QObject* m_object;
    bool m_was;
};

// The grid and its selection model, whose signals reach the grid's events.
class GridBlock
{
public:
    // The selection model is a QObject of its own, so blocking the grid alone would leave its
    // signals running. With both silent the view is not told of changes either, which is why
    // callers repaint with updateContents.
    explicit GridBlock(DS_DopeSheetGrid* grid)
        : m_grid(grid)
        , m_selection(grid ? grid->selectionModel() : nullptr)
    {}

private:
    SignalBlock m_grid;
    SignalBlock m_selection;
};

} // namespace

// Makes what needs no widget; the grid and lists come later in CreateDopeSheetView. The page label
// is looked up once, here, and stays null when the main window has none at this moment.
DS_DopeSheetViewImpl::DS_DopeSheetViewImpl()
    : m_pageLabel(FindPageLabel())
    , m_thumbnails(std::make_unique<CThumbnailDrawingMgr>())
    , m_refreshList(std::make_unique<DS_RefreshThumbSys>())
    , m_refreshTimer(new QTimer(this))
{
    m_refreshTimer->setObjectName(QStringLiteral("DS_RefreshTimer"));
}

DS_DopeSheetViewImpl::~DS_DopeSheetViewImpl()
{
    // A desktop drop still waiting gives back the step it opened.
    if (m_pendingFileDrop && m_pendingFileDrop->openedMark && Project() && Project() == m_pendingFileDrop->project)
        Project()->GetUndoRedoManager()->CancelUndoMark();
    // The order matters from here on: the timer stops before the thumbnails go, and UnRegister and
    // the observer removals use the strip, grid and list, so they precede the deletion of the
    // splitter that holds those widgets.
    m_refreshTimer->stop();
    StopMediaSoundPlayer();
    m_thumbnails->DestroyAllThumbnails();
    if (m_registered)
        UnRegister();
    if (m_grid)
        m_grid->RemoveObserver(this);
    if (m_elementList)
        m_elementList->RemoveObserver(this);
    // The picker outlives the sheet: it must not call a listener gone.
    if (CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing(); picker && picker->GetListener() == this)
        picker->SetListener(nullptr, false);
    // Without a window the widgets are this object's to end.
    if (!m_owner)
        delete m_verticalSplitter;
    m_owner = nullptr;
}

// Reads the global project pointer at each call. It may be null, so callers test the result before
// using it.
CAnimationSetObj* DS_DopeSheetViewImpl::Project() const
{
    return CAnimationSetObj::s_pAS;
}

// Null without a project, and then the methods that build on it treat the sheet as empty.
CDopeSheetObj* DS_DopeSheetViewImpl::GetCurrentDopeSheet() const
{
    return Project() ? Project()->GetCurrentDopeSheet() : nullptr;
}

// The control may be set before the strip exists; it is remembered so that CreateDopeSheetView can
// hand it over later.
void DS_DopeSheetViewImpl::SetLightTableCtrl(DS_StaticLightTableControl* control)
{
    m_lightTable = control;
    if (m_sltList)
        m_sltList->SetLightTableCtrl(control);
}

// Answers false when the strip has not been created, the same as when the strip itself reports
// false.
bool DS_DopeSheetViewImpl::SendSelectionToSLT()
{
    return m_sltList && m_sltList->OnAddDopeSheetSelection();
}

// The project's name serves as the base that the scene turns into a level name. Without a scene
// the base is returned unchanged.
UT_String DS_DopeSheetViewImpl::BuildNextLevelName() const
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const UT_String name = Project() ? Project()->Get_AnimationSet_Name() : UT_String();
    return scene ? scene->UniqLevelName(name) : name;
}

// Counts elements in eGroup3, the group whose indexes are the grid's columns or rows.
// SelectionChange clamps to this count.
int DS_DopeSheetViewImpl::GetVisibleNumber() const
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    return order ? order->GetVisibleSize(AS_COVisIdx::eGroup3) : 0;
}

// Frames run along rows or columns depending on the grid's orientation, so the count is read from
// the matching side. Spare frames after the last used one are included.
int DS_DopeSheetViewImpl::GetNbFrame() const
{
    if (!m_grid)
        return 0;
    return m_grid->IsFramesAsRows() ? m_grid->numRows() : m_grid->numCols();
}

// Media links are switched off only while the current scene is a template; without a project they
// stay on.
void DS_DopeSheetViewImpl::EnableMediaLinks()
{
    if (m_grid)
        m_grid->EnableMediaLink(!(Project() && Project()->IsCurrDSaTemplate()));
}

// Builds the widgets from the outside in, then connects them to the data. Works without a window
// too: the splitter then has no parent and the destructor deletes it.
void DS_DopeSheetViewImpl::CreateDopeSheetView()
{
    QMainWindow* window = m_owner;
    m_verticalSplitter = new QSplitter(Qt::Vertical, window);
    m_verticalSplitter->setObjectName(QStringLiteral("verticalSplitter"));
    if (window)
        window->setCentralWidget(m_verticalSplitter);
    m_horizontalSplitter = new QSplitter(Qt::Horizontal, m_verticalSplitter);
    m_horizontalSplitter->setObjectName(QStringLiteral("horizontalSplitter"));
    m_horizontalSplitter->setFrameShape(QFrame::NoFrame);
    // Index 0 is valid only now that the horizontal splitter has been made a child; the same order
    // holds for the later setCollapsible calls.
    m_verticalSplitter->setCollapsible(0, false);

    // Only a starting size, since Register soon sets the real one through UpdateGrid. With a
    // margin of 10 the grid opens with 10 frames in the fixed layout and 11 otherwise, the extra
    // one being the frame an empty scene still shows.
    const int frames = FrameMargin() +
                       (UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eExposureSheetGridLayout, true) ? 0 : 1);
    m_grid = new DS_DopeSheetGrid(frames, 1, m_thumbnails.get(), m_horizontalSplitter, "DS_DopeSheetGrid");
    EnableMediaLinks();
    m_horizontalSplitter->setCollapsible(0, false);
    m_grid->show();

    m_elementList = new CQVXListBox(false, m_grid, m_horizontalSplitter);
    m_horizontalSplitter->setCollapsible(1, false);
    // The grid takes the room gained when the window widens, while the element list keeps its
    // width.
    m_horizontalSplitter->setStretchFactor(0, 1);
    m_elementList->setVisible(m_showElementList);

    m_sltList = new DS_SLTListBox(m_verticalSplitter);
    m_sltList->SetDopeSheetView(m_owner);
    m_sltList->SetLightTableCtrl(m_lightTable);
    // The scroll bar's own height is added so that it does not eat into the pictures: a bar of 16
    // gives a strip of 130.
    const int stripHeight = m_sltList->horizontalScrollBar()->sizeHint().height() + 114;
    m_sltList->setFixedHeight(stripHeight);
    m_verticalSplitter->setCollapsible(1, false);
    m_verticalSplitter->setStretchFactor(0, 1);
    m_sltList->setVisible(m_showStaticLightTable);

    // The button bar needs a window to belong to, so it is left out when there is none, whatever
    // the setting says.
    if (window && UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eExposureSheetButtonBar, true)) {
        m_toolBar = new DS_ButtonBar(m_owner);
        m_toolBar->setMovable(false);
    }
    // Without a window a nominal 400 by 400 is divided, giving 290 for the grid and 110 for the
    // list. The lower limit of 0 covers a window smaller than the part set aside.
    const QSize size = window ? window->size() : QSize(400, 400);
    m_horizontalSplitter->setSizes({std::max(0, size.width() - 110), 110});
    m_verticalSplitter->setSizes({std::max(0, size.height() - stripHeight), stripHeight});

    // Must come before Register, which may render thumbnails through DopeSheetShowBmp.
    m_thumbnails->Initialize(m_grid);
    Register();
    // Observing starts after Register, so what the grid and list report while they are first
    // filled does not reach this object.
    m_grid->AddObserver(this);
    m_elementList->AddObserver(this);
    m_grid->SetShowNotes(m_showNotes);
}

// Attaches the sheet to the current project and fills it. The flag is set first because the notice
// handlers ignore whatever arrives while it is false.
void DS_DopeSheetViewImpl::Register()
{
    m_registered = true;
    // Remembered because the global project pointer may have changed by the time UnRegister runs,
    // and the observer must be taken off the project it was added to.
    m_registeredProject = Project();
    if (m_sltList)
        m_sltList->SetAnimationSet(m_registeredProject);
    if (m_registeredProject && m_registeredProject->GetDopeSheetNotifProxy())
        m_registeredProject->GetDopeSheetNotifProxy()->AddObserver(this);
    AS_GlobalCellIteratorObservable::GetInstance().AddObserver(this);
    CM_GlobalColorEditorObservable.AddObserver(this);
    // The project's stored settings replace the current display flags; without settings the flags
    // keep their present values and are still passed to the grid below.
    if (PR_UserColorSettings* settings = PR_UserColorSettings::Of(m_registeredProject)) {
        m_exposureWithText = settings->timingAsBar;
        m_showElementName = settings->showLevelNames;
        m_showNotes = settings->showNotes;
        m_showThumbnails = settings->showThumbnails;
    }
    if (m_grid) {
        m_grid->SetShowTimingAsBar(m_exposureWithText);
        m_grid->SetShowLevelName(m_showElementName);
        m_grid->SetShowNotes(m_showNotes);
        m_grid->SetShowThumbnail(m_showThumbnails);
        m_grid->AdjustAllRows();
    }
    // Sizes the grid first: UpdateSelection can only select cells that exist.
    InternalUpdate();
    DopeSheetShowBmp(m_showThumbnails);
    UpdateSelection(false);
    ReloadListBox();
}

// Undoes Register. Clearing the flag first makes the handlers ignore a notice that arrives while
// the observers are being removed.
void DS_DopeSheetViewImpl::UnRegister()
{
    m_registered = false;
    // The pinned drawings are the project's; the table outlives it.
    if (m_sltList)
        m_sltList->SetAnimationSet(nullptr);
    CM_GlobalColorEditorObservable.RemoveObserver(this);
    AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this);
    // Uses the remembered project rather than Project(), so the proxy is the same one Register
    // used.
    if (m_registeredProject && m_registeredProject->GetDopeSheetNotifProxy())
        m_registeredProject->GetDopeSheetNotifProxy()->RemoveObserver(this);
    m_registeredProject = nullptr;
}

// Routes a project notice by its subject. A scene change that is only starting is skipped; the
// reload happens at eCurrentSceneChanged, when the new scene can be read.
void DS_DopeSheetViewImpl::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    if (!m_registered || !m_grid || data.kind == AS_DopeSheetUpdateData::eCurrentSceneChanging)
        return;
    switch (data.subject) {
    case AS_DopeSheetUpdateData::eSceneSubject:
        UpdateForDopeSheet(data);
        break;
    case AS_DopeSheetUpdateData::eLevelSubject:
        UpdateForLevel(data);
        break;
    case AS_DopeSheetUpdateData::eDrawingSubject:
        // Drawings being added or removed leave at once, without the repaint at the end of the
        // method. Other drawing changes queue the visible thumbnails again and redraw the
        // selection.
        switch (data.kind) {
        case AS_DopeSheetUpdateData::eDrawingRemoving:
        case AS_DopeSheetUpdateData::eDrawingsRemoved:
        case AS_DopeSheetUpdateData::eDrawingAdded:
        case AS_DopeSheetUpdateData::eDrawingRemovalStart:
            return;
        default:
            UpdateRefreshList(eGridRebuilt, CM_ColorId_t());
            UpdateSelection(false);
        }
        break;
    case AS_DopeSheetUpdateData::eTimingSubject:
        if (data.kind == AS_DopeSheetUpdateData::eCellNoteChanged) {
            UpdateSelection(false);
        } else if (data.kind == AS_DopeSheetUpdateData::eTimingChanged ||
                   data.kind == AS_DopeSheetUpdateData::eCellsRemoved) {
            UpdateGrid();
            // The notice may name the cells it changed. The grid's current cell is moved there
            // first, and then the elements those cells span are refreshed.
            if (data.cells) {
                const AS_DopeSheetCellIterator cells(*data.cells);
                const int element = cells.GetCurrentLevelIdx(AS_COVisIdx::eGroup3).index;
                const int frame = cells.GetCurrentFrame();
                {
                    // Without the block, setCurrentCell could come back as a user selection and
                    // overwrite the global one. The scope ends before UpdateAllElement because
                    // only this move needs it.
                    GridBlock block(m_grid);
                    if (m_grid->IsFramesAsRows())
                        m_grid->setCurrentCell(frame, element);
                    else
                        m_grid->setCurrentCell(element, frame);
                }
                UpdateAllElement(cells);
            }
            UpdateSelection(false);
            // Fitting the columns after a timing change is optional, as it can alter widths on the
            // user's screen.
            if (UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eExposureSheetSceneChanges, true))
                m_grid->AdjustAllCols();
        }
        break;
    case AS_DopeSheetUpdateData::eCompositionOrderSubject:
        // The order decides which element sits at which index, so both the grid and the list are
        // rebuilt, and the window's selection is refreshed later through its deferred call.
        InternalUpdate();
        ReloadListBox();
        if (m_owner)
            m_owner->UpdateSelection_deferred(true);
        break;
    case AS_DopeSheetUpdateData::eAnimSettingsSubject:
    case AS_DopeSheetUpdateData::ePreferencesSubject:
        InternalUpdate();
        break;
    default:
        break;
    }
    m_grid->updateContents();
}

// Handles the switch and the deletion of scenes. Deletion comes in two steps: eSceneDeleting drops
// what refers to the scene, and eSceneDeleted fills the sheet from whatever is current afterwards.
void DS_DopeSheetViewImpl::UpdateForDopeSheet(const AS_DopeSheetUpdateData& data)
{
    switch (data.kind) {
    case AS_DopeSheetUpdateData::eCurrentSceneChanged:
    case AS_DopeSheetUpdateData::eSceneDeleted:
        // Queued cells name levels of the scene that was left, so they are dropped on a switch.
        // For a deletion this is done at eSceneDeleting.
        if (data.kind == AS_DopeSheetUpdateData::eCurrentSceneChanged)
            m_refreshList->ClearAll();
        InternalUpdate();
        UpdateGrid();
        ReloadListBox();
        UpdateSelection(false);
        break;
    case AS_DopeSheetUpdateData::eSceneDeleting:
        m_refreshList->ClearAll();
        // Emptied while the scene is going, so no row stands for a level of it; ReloadListBox
        // fills the list again at eSceneDeleted.
        if (m_elementList)
            m_elementList->Clear();
        break;
    default:
        break;
    }
    // The scene now current may or may not be a template, so the media link state is worked out
    // again.
    EnableMediaLinks();
}

void DS_DopeSheetViewImpl::UpdateForLevel(const AS_DopeSheetUpdateData& data)
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    // Notices about another scene are ignored. A null scene pointer or AS_NoDopeSheetId counts as
    // "not stated" and passes, so a notice that states neither is taken to concern the current
    // scene.
    if (!scene || (data.scene && data.scene != scene) ||
        (data.sceneId != AS_NoDopeSheetId && data.sceneId != scene->GetId()))
        return;
    switch (data.kind) {
    case AS_DopeSheetUpdateData::eLevelRemoved:
        ReloadListBox();
        InternalUpdate();
        UpdateSelection(false);
        break;
    case AS_DopeSheetUpdateData::eLevelNameChanged:
        UpdateOneElement(data.level);
        ReloadListBox();
        break;
    case AS_DopeSheetUpdateData::eElementNoteChanged:
        if (data.level)
            UpdateOneElement(data.level);
        break;
    case AS_DopeSheetUpdateData::eLipSyncChanged:
        UpdateOneElement(data.level);
        break;
    // New levels move the view: the true passed to UpdateSelection scrolls the current cell into
    // sight.
    case AS_DopeSheetUpdateData::eLevelsAdded:
    case AS_DopeSheetUpdateData::eLevelsCreated:
        InternalUpdate();
        UpdateSelection(true);
        ReloadListBox();
        break;
    // Shrinks the grid before the levels go, so fewer cells ask for them: 5 elements with 2 ids in
    // the notice leave 3. The exact count is set by InternalUpdate at eLevelRemoved, and the limit
    // of 0 covers more ids than there are elements shown.
    case AS_DopeSheetUpdateData::eLevelsRemoving: {
        GridBlock block(m_grid);
        const int removed = int(data.levelIds.size());
        if (m_grid->IsFramesAsRows())
            m_grid->setNumCols(std::max(0, m_grid->numCols() - removed));
        else
            m_grid->setNumRows(std::max(0, m_grid->numRows() - removed));
        if (m_elementList)
            m_elementList->Clear();
        break;
    }
    default:
        break;
    }
}

// Follows the global position and selection, during playback too. How much is refreshed depends on
// the state, since playback sends a notice for each frame.
void DS_DopeSheetViewImpl::OnUpdateCellIterator(const AS_CellIteratorObserverData& data)
{
    if (!m_registered || !m_grid)
        return;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // Frames are counted from 0 but shown from 1: frame 4 with a last visible frame of 23 reads "5
    // / 24".
    if (m_pageLabel)
        m_pageLabel->setText(QStringLiteral("%1 / %2").arg(global.GetCurrentFrame() + 1).arg(
            global.GetMaxVisibleRange() + 1));
    if (data.state == AS_CellIteratorObserverData::ePositionMoved)
        InternalUpdate();
    // A step only needs the selection and a repaint; the return skips the deferred window update
    // and the growth of the grid.
    if (data.state == AS_CellIteratorObserverData::ePlaybackControlsStep) {
        UpdateSelection(false);
        m_grid->updateContents();
        return;
    }
    if (data.state == AS_CellIteratorObserverData::ePlaybackStopped) {
        UpdateSelection(false);
        GridBlock block(m_grid);
        const int element = global.GetCurrentLevelIdx(AS_COVisIdx::eGroup3).index;
        if (m_grid->IsFramesAsRows())
            m_grid->setCurrentCell(global.GetCurrentFrame(), element);
        else
            m_grid->setCurrentCell(element, global.GetCurrentFrame());
        m_grid->updateContents();
    }
    // The window's selection update is held back for moves and playback frames, and requested for
    // the other states that get this far.
    if (data.state != AS_CellIteratorObserverData::ePositionMoved &&
        data.state != AS_CellIteratorObserverData::ePlaybackFrameAdvanced && m_owner)
        m_owner->UpdateSelection_deferred(false);
    // With 30 frames in the grid the last index is 29, so a current frame of 30 has no cell. The
    // margin is added first, then UpdateGrid settles the final count from the scene or the fixed
    // size.
    if (global.GetCurrentFrame() >= GetNbFrame()) {
        AddMissingFrames();
        UpdateGrid();
    }
    // Skips the full repaint for each played frame.
    if (data.state == AS_CellIteratorObserverData::ePlaybackFrameAdvanced)
        return;
    m_grid->updateContents();
}

// Selection, refresh and column width are handled here; other grid events go on to
// DispatchGridEvent.
void DS_DopeSheetViewImpl::OnUpdateLumwickGrid(const DS_LumwickGridUpdateData& data)
{
    switch (data.kind) {
    case DS_LumwickGridUpdateData::eSelectionChange:
        SelectionChange();
        break;
    case DS_LumwickGridUpdateData::eRefreshList:
        UpdateRefreshList(eGridAsked, CM_ColorId_t());
        break;
    // For this kind of event targetFrame carries the new width in place of a frame number.
    case DS_LumwickGridUpdateData::eChangeColumnSize: ChangeColWidth(data.target.index, int(data.targetFrame)); break;
    default:
        DispatchGridEvent(data);
        break;
    }
}

void DS_DopeSheetViewImpl::ChangeColWidth(int column, int width)
{
    AS_DopeSheetLevelObj* level = DS_DopeSheetGridItem::ElementAt(column);
    PR_UserColorSettings* settings = level ? PR_UserColorSettings::Of(Project()) : nullptr;
    // An unchanged width is not written, so setting a column to the width already stored does not
    // touch the settings.
    if (!settings || settings->GetColumnWidth(*level) == width)
        return;
    // A resize by the user marks the settings changed; one made while the
    // grid's signals are blocked does not.
    settings->SetColumnWidth(*level, width, m_grid && !m_grid->signalsBlocked());
}

// Sets the number of frames only; the number of elements is InternalUpdate's task. Runs under a
// block, since removing rows or columns can move the current cell and would otherwise be reported
// as a selection.
void DS_DopeSheetViewImpl::UpdateGrid()
{
    if (!m_grid)
        return;
    GridBlock block(m_grid);
    const bool framesAsRows = m_grid->IsFramesAsRows();
    auto setCount = [&](int count) {
        if (framesAsRows)
            m_grid->setNumRows(count);
        else
            m_grid->setNumCols(count);
    };
    if (FixedGridSize()) {
        setCount(UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::eMaxSceneFrames, 0));
    } else {
        CDopeSheetObj* scene = GetCurrentDopeSheet();
        const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
        // The 1 is added to what the order reports as its range, and without an order a single
        // frame remains. A range of 23 gives 24 needed frames, and with a margin of 10 a grid of
        // 34.
        const int needed = (order ? order->CalculateCellRange() : 0) + 1;
        const int margin = FrameMargin();
        const int count = GetNbFrame();
        // This branch needs the option to be both present and false; if it is absent the exact
        // size below applies. With 24 needed and a margin of 10, a grid of 50 stays at 50 while
        // one of 30 becomes 34.
        if (UT_Config<GUT_ConfigGUI>::HasBool(GUT_ConfigGUI::eBool22) &&
            !UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eBool22, true)) {
            // The sheet only grows.
            if (!(count > needed && count >= needed + margin))
                setCount(needed + margin);
        } else if (!(count == needed && margin == 0)) {
            // Here the grid shrinks as well: from 50 frames to 34 in the same example. Nothing is
            // set when the size already fits and there is no margin.
            setCount(needed + margin);
        }
    }
    // Row heights are set again because rows may just have been added, and inside the block so
    // that the resizing is not reported.
    m_grid->AdjustAllRows();
}

// Extends the grid by one margin, whatever the scene needs. With a margin of 0 it adds nothing,
// and the UpdateGrid that follows in OnUpdateCellIterator decides the count.
void DS_DopeSheetViewImpl::AddMissingFrames()
{
    if (!m_grid)
        return;
    GridBlock block(m_grid);
    if (m_grid->IsFramesAsRows())
        m_grid->setNumRows(m_grid->numRows() + FrameMargin());
    else
        m_grid->setNumCols(m_grid->numCols() + FrameMargin());
    m_grid->AdjustAllRows();
}

// Brings the whole grid in line with the current scene: number of elements, number of frames,
// column widths, thumbnail queue and headers. With no scene it ends with no elements.
void DS_DopeSheetViewImpl::InternalUpdate()
{
    if (!m_grid)
        return;
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    const int elements = order ? order->GetVisibleSize(AS_COVisIdx::eGroup3) : 0;
    const bool framesAsRows = m_grid->IsFramesAsRows();
    // Resized only when the count differs, so the current cell is not disturbed by the many calls
    // that change nothing here.
    if ((framesAsRows ? m_grid->numCols() : m_grid->numRows()) != elements) {
        GridBlock block(m_grid);
        // Painting is held off until the count and the current cell agree again, so no
        // half-changed grid is drawn.
        m_grid->setUpdatesEnabled(false);
        if (framesAsRows)
            m_grid->setNumCols(elements);
        else
            m_grid->setNumRows(elements);
        const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        // The iterator is asked for its level only when it has a scene; -1 then fails the range
        // test below and the current cell is left alone.
        const int element = global.GetDopeSheet() ? global.GetCurrentLevelIdx(AS_COVisIdx::eGroup3).index : -1;
        if (element >= 0 && element < elements) {
            if (framesAsRows)
                m_grid->setCurrentCell(global.GetCurrentFrame(), element);
            else
                m_grid->setCurrentCell(element, global.GetCurrentFrame());
        }
        m_grid->setUpdatesEnabled(true);
    }
    UpdateGrid();
    if (order)
        for (int element = 0; element < elements; ++element)
            UpdateOneElement(order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, element)));
    // Must precede UpdateRefreshList, which returns at once when this id is not that of the
    // current scene. -1 stands for no scene.
    m_refreshListScene = scene ? int(scene->GetId()) : -1;
    UpdateRefreshList(eGridRebuilt, CM_ColorId_t());
    // The headers paint in viewports of their own, so they are asked separately to redraw names
    // and colours.
    m_grid->horizontalHeader()->viewport()->update();
    m_grid->verticalHeader()->viewport()->update();
    m_grid->updateContents();
}

// Copies the global selection and position into the grid, the reverse of SelectionChange. The
// block keeps the two from calling each other in a circle.
void DS_DopeSheetViewImpl::UpdateSelection(bool ensureVisible)
{
    if (!m_grid)
        return;
    GridBlock block(m_grid);
    const AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    const bool framesAsRows = m_grid->IsFramesAsRows();
    // The scroll position is noted before the selection changes, to be put back if there turns out
    // to be no current element.
    const int x = m_grid->contentsX();
    const int y = m_grid->contentsY();
    m_grid->clearSelection();
    if (!cells.IsEmptySelection() && cells.GetDopeSheet()) {
        const int left = cells.GetLeftIdx().index;
        const int right = cells.GetRightIdx().index;
        if (cells.IsWholeLevels()) {
            // Whole levels need not be adjacent. With elements 1 and 3 chosen the loop runs from 1
            // to 3 and skips 2, which one selectCells call over the range could not do.
            for (int element = left; element <= right; ++element)
                if (cells.IsLevelSelected(AS_COVisIdx(AS_COVisIdx::eGroup3, element))) {
                    if (framesAsRows)
                        m_grid->selectionModel()->select(
                            QItemSelection(m_grid->model()->index(0, element),
                                           m_grid->model()->index(m_grid->numRows() - 1, element)),
                            QItemSelectionModel::Select);
                    else
                        m_grid->selectionModel()->select(
                            QItemSelection(m_grid->model()->index(element, 0),
                                           m_grid->model()->index(element, m_grid->numCols() - 1)),
                            QItemSelectionModel::Select);
                }
        } else if (framesAsRows) {
            // selectCells takes rows before columns, so frames and elements swap places between
            // the two orientations.
            m_grid->selectCells(cells.GetTopFrame(), left, cells.GetBottomFrame(), right);
        } else {
            m_grid->selectCells(left, cells.GetTopFrame(), right, cells.GetBottomFrame());
        }
    }
    const int element = cells.GetDopeSheet() ? cells.GetCurrentLevelIdx(AS_COVisIdx::eGroup3).index : -1;
    if (element < 0) {
        // Clears the current cell when there is no current element, then restores the scroll
        // position noted above.
        m_grid->setCurrentCell(-1, -1);
        m_grid->setContentsPos(x, y);
    } else {
        const int frame = cells.GetCurrentFrame();
        const int row = framesAsRows ? frame : element;
        const int column = framesAsRows ? element : frame;
        m_grid->setCurrentCell(row, column);
        if (ensureVisible)
            m_grid->ensureCellVisible(row, column);
    }
    // With its signals blocked the selection model cannot tell the view what changed, so the
    // repaint is asked for here.
    m_grid->updateContents();
}

// Carries the user's grid selection into the global iterator. Grid positions can be -1 or lie past
// the last element, so they are brought into range before use.
void DS_DopeSheetViewImpl::SelectionChange()
{
    if (!m_grid)
        return;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_SPCompositionOrder* order = global.GetCompositionOrder();
    const int count = GetVisibleNumber();
    // The test for a positive count also protects the clamp, whose upper limit of count - 1 must
    // not fall below 0.
    if (!order || !global.GetDopeSheet() || count <= 0)
        return;
    int firstFrame = 0;
    int firstElement = 0;
    int lastFrame = 0;
    int lastElement = 0;
    m_grid->GetCellRange(firstFrame, firstElement, lastFrame, lastElement);
    auto clampElement = [count](int element) { return std::clamp(element, 0, count - 1); };
    firstFrame = std::max(0, firstFrame);
    lastFrame = std::max(0, lastFrame);
    firstElement = clampElement(firstElement);
    lastElement = clampElement(lastElement);
    const bool framesAsRows = m_grid->IsFramesAsRows();
    // Only the first element of the range is tested. If all its frames are selected, the whole
    // range is passed on as complete levels instead of as a block of frames, which UpdateSelection
    // later shows the same way.
    const bool whole = framesAsRows ? m_grid->selectionModel()->isColumnSelected(firstElement, QModelIndex())
                                    : m_grid->selectionModel()->isRowSelected(firstElement, QModelIndex());
    if (whole) {
        AS_COVisIdxCol levels;
        for (int element = firstElement; element <= lastElement; ++element)
            levels.emplace_back(AS_COVisIdx::eGroup3, element);
        global.SetSelection(levels);
    } else {
        global.SetSelection(AS_COVisIdx::eGroup3, firstFrame, firstElement, lastFrame, lastElement);
    }
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    // With no current cell the grid gives -1, which becomes frame 0 here and element 0 below.
    const int frame = std::max(0, framesAsRows ? row : column);
    const int element = clampElement(framesAsRows ? column : row);
    // The grid counts visible elements in eGroup3, while the position is set with an index in the
    // full order under eGroup1. A negative result means no match, and the position then stays as
    // it was.
    const int node = order->GetIdxFromVisIdx(AS_COVisIdx(AS_COVisIdx::eGroup3, element));
    if (node >= 0)
        global.SetCurrentPos(frame, AS_COVisIdx(AS_COVisIdx::eGroup1, node));
    // Sent last, so observers find both the selection and the position already updated.
    global.UpdateAllObserver(this, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
}

// Rebuilds the list from nothing, then restores the scroll value and the current row. The row is
// kept by number, so after a change of order it may name another level.
void DS_DopeSheetViewImpl::ReloadListBox()
{
    if (!m_elementList)
        return;
    const int scroll = m_elementList->verticalScrollBar()->value();
    const int current = m_elementList->currentRow();
    m_elementList->Clear();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    // Added from the last down, each on top: the rows read in composition
    // order, hidden elements among them.
    for (int i = order ? order->GetSize() - 1 : -1; i >= 0; --i) {
        const DopeSheetLevelId id = order->GetLevelId(i);
        AS_DopeSheetLevelObj* level = scene->GetLevelPtr(id);
        // Two different tests: IsSupportVisible decides whether the level is listed at all, while
        // IsLevelVisible only sets the state shown in its row.
        if (level && order->IsSupportVisible(AS_COVisIdx::eGroup3, id))
            m_elementList->AddLevel(i, level->GetDecoratedLevelName(), order->IsLevelVisible(i));
    }
    m_elementList->verticalScrollBar()->setValue(scroll);
    // A row number beyond the shortened list is not restored.
    if (current >= 0 && current < m_elementList->count())
        m_elementList->setCurrentRow(current);
}

// Refreshes one element: its stored column width, its cells and the header. Null is accepted, so
// callers can pass what a notice or a lookup gave them.
void DS_DopeSheetViewImpl::UpdateOneElement(AS_DopeSheetLevelObj* level)
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!level || !order || !m_grid)
        return;
    // A level not shown in the grid has no usable index here and is left out by the range test.
    const int element = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, level->GetLevelId()).index;
    if (element < 0 || element >= order->GetVisibleSize(AS_COVisIdx::eGroup3))
        return;
    if (PR_UserColorSettings* settings = PR_UserColorSettings::Of(Project())) {
        const int width = settings->GetColumnWidth(*level);
        // Only a positive stored width is applied, and only if it differs from the one in place.
        if (width > 0 && m_grid->columnWidth(element) != width) {
            // The header's signals are blocked so that this resize does not come back as a column
            // change made by the user.
            SignalBlock block(m_grid->horizontalHeader());
            m_grid->setColumnWidth(element, width);
        }
    }
    m_grid->updateContents();
    m_grid->horizontalHeader()->viewport()->update();
}

// Refreshes the selected elements between the left and right edge, passing over those in between
// that are not selected.
void DS_DopeSheetViewImpl::UpdateAllElement(const AS_DopeSheetCellIterator& cells)
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (order && !cells.IsEmptySelection())
        for (int element = cells.GetLeftIdx().index; element <= cells.GetRightIdx().index; ++element)
            if (cells.IsLevelSelected(AS_COVisIdx(AS_COVisIdx::eGroup3, element)))
                UpdateOneElement(order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, element)));
    m_refreshListScene = scene ? int(scene->GetId()) : -1;
}

namespace {

// The vector drawing a cell shows, or null.
GR_VectorDrawingObj* VectorDrawingAt(AS_DopeSheetLevelObj* element, int frame, AS_DopeSheetDrawingObj** cell)
{
    // Levels of other kinds, and a null element, give null here and then a null drawing.
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(element);
    // A negative frame is refused before the conversion, since as unsigned it would turn into a
    // very large frame number.
    AS_DopeSheetDrawingObj* drawing = level && frame >= 0 ? level->GetDrawing(unsigned(frame)) : nullptr;
    // Filled even when the cell holds a drawing that is not a vector one, in which case the
    // function itself returns null.
    if (cell)
        *cell = drawing;
    return drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
}

} // namespace

// Queues the cells in view for new thumbnails, working outwards from the current cell so that what
// the user is looking at is drawn first. For eColorChanged, cells out of view that use the colour
// are recorded as well.
void DS_DopeSheetViewImpl::UpdateRefreshList(int type, const CM_ColorId_t& color)
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    // The scene id must match the one stored by InternalUpdate or UpdateAllElement; otherwise the
    // grid does not yet show this scene and its ranges would be wrong.
    if (!m_showThumbnails || !m_grid || !scene || m_refreshListScene != int(scene->GetId()))
        return;
    m_refreshList->ResetCurrent();
    // A copy, because AddToRefreshListTail moves the iterator to each cell it is offered and the
    // global position must not follow.
    AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    if (!cells.GetDopeSheet())
        return;
    const int f0 = cells.GetCurrentFrame();
    const int c0 = cells.GetCurrentLevelIdx(AS_COVisIdx::eGroup3).index;
    int f1 = 0, c1 = 0, f2 = 0, c2 = 0;
    m_grid->GetVisibleFrameCellRange(f1, c1, f2, c2);
    // The visible range is cut down to the selection. If the selection is scrolled out of view the
    // range becomes empty, with the first frame or column after the last, and offer then accepts
    // nothing.
    if (!cells.IsEmptySelection()) {
        f1 = std::max(f1, cells.GetTopFrame());
        c1 = std::max(c1, cells.GetLeftIdx().index);
        f2 = std::min(f2, cells.GetBottomFrame());
        c2 = std::min(c2, cells.GetRightIdx().index);
    }
    // Starts from the current cell if it lies in the range, else from the top left corner.
    const bool inside = f0 >= f1 && f0 <= f2 && c0 >= c1 && c0 <= c2;
    const int fs = inside ? f0 : f1;
    const int cs = inside ? c0 : c1;
    // The distance to the farther end of the range, enough to reach both ends. If frames 0 to 9
    // are in range and work starts at 3, it is 6.
    const int radius = std::max(fs - f1, f2 - fs);
    // Drops cells outside the range, so the loops below may run past its edges.
    auto offer = [&](int column, int frame) {
        if (column >= c1 && column <= c2 && frame >= f1 && frame <= f2)
            AddToRefreshListTail(AS_COVisIdx(AS_COVisIdx::eGroup3, column), frame, &cells, type, color);
    };
    offer(cs, fs);
    int d = 0;
    // Each pass takes the column at offset d and one neighbour further out on the same side, then
    // changes sides: the offsets run 0, -1, then 1, 2, then -2, -3, then 3, 4. Pass k reaches
    // distance k on both sides, so one pass per column in the range covers it.
    for (int k = 0; k <= c2 - c1; ++k) {
        if (cs + d >= c1 && cs + d <= c2)
            for (int i = 0; i <= radius; ++i) {
                // The starting cell was offered before the loop. From there the frames alternate:
                // one before, one after, two before, two after.
                if (i != 0 || d != 0)
                    offer(cs + d, fs + i);
                offer(cs + d, fs - 1 - i);
            }
        // The step points away from the start: for d = 1 it is 1 and leads to offset 2, and d then
        // becomes -2; for d = -2 it is -1 and leads to -3, and d becomes 3.
        const int step = d >= 1 ? 1 : -1;
        if (cs + d + step >= c1 && cs + d + step <= c2)
            for (int i = 1; i <= radius + 1; ++i) {
                offer(cs + d + step, fs + i - 1);
                offer(cs + d + step, fs - i);
            }
        d = -(d + step);
    }
    if (type != eColorChanged)
        return;
    // A colour can be used anywhere in the scene, so the remaining cells are searched too. Those
    // in the range were offered above and are skipped; the others go to UpdateGlobal, apart from
    // the queue that is worked on first.
    const AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    const int elements = order ? order->GetVisibleSize(AS_COVisIdx::eGroup3) : 0;
    for (int column = 0; column < elements; ++column) {
        AS_DopeSheetLevelObj* element = order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, column));
        if (!element)
            continue;
        for (int frame = 0; frame < GetNbFrame(); ++frame) {
            if (column >= c1 && column <= c2 && frame >= f1 && frame <= f2)
                continue;
            GR_VectorDrawingObj* drawing = VectorDrawingAt(element, frame, nullptr);
            if (drawing && drawing->IsColorUsed(color))
                m_refreshList->UpdateGlobal(element->GetLevelId(), frame, false);
        }
    }
}

// Moves the iterator it is given to the cell, so callers must pass one they can spare. A cell
// without a vector drawing is not queued.
void DS_DopeSheetViewImpl::AddToRefreshListTail(AS_COVisIdx column, long frame, AS_DopeSheetCellIterator* cells,
                                                int type, const CM_ColorId_t& color)
{
    if (!cells || !cells->GetCompositionOrder())
        return;
    cells->SetCurrentPos(int(frame), column);
    cells->SetSelectionToCurrentPos();
    AS_DopeSheetLevelObj* element = cells->GetCompositionOrder()->GetLevelVisiblePtr(column);
    GR_VectorDrawingObj* drawing = VectorDrawingAt(element, int(frame), nullptr);
    if (!drawing)
        return;
    // A drawing that uses the changed colour is queued regardless of its state. In other cases,
    // such as a rebuilt grid or a drawing without that colour, the request is limited to
    // thumbnails that are out of date.
    const bool onlyIfOutOfDate = !(type == eColorChanged && drawing->IsColorUsed(color));
    m_refreshList->UpdateCurrent(element->GetLevelId(), int(frame), onlyIfOutOfDate, false);
}

// Renders the thumbnail of one cell, takes the cell off the queue and repaints it. When rendering
// has to wait, the cell stays queued for a later call.
void DS_DopeSheetViewImpl::UpdateCurrentThumbnail(int column, int frame, bool force)
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (column < 0 || !order || !m_grid)
        return;
    AS_DopeSheetLevelObj* element = order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, column));
    if (!element)
        return;
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(element);
    AS_DopeSheetDrawingObj* drawing = level && frame >= 0 ? level->GetDrawing(unsigned(frame)) : nullptr;
    const AS_DopeSheetId sceneId = scene->GetId();
    const std::int32_t common = element->GetCommonLevelId();
    // Forcing marks the thumbnail as outdated, so the test that follows does not return early.
    if (force && drawing)
        m_thumbnails->UnSynchronizeThumbnail(sceneId, common, drawing);
    if (m_thumbnails->IsSynchronizedThumbnail(sceneId, common, drawing))
        return;
    // Stays true for a cell with no drawing or with thumbnails off: nothing has to be rendered,
    // yet the cell should still leave the queue.
    bool refreshed = true;
    if (drawing && m_showThumbnails) {
        const bool rendered = m_thumbnails->UpdateThumbnail(sceneId, common, drawing, scene->GetPalList()) != nullptr;
        // No picture while a rendering is under way means "try again later". No picture with none
        // under way counts as finished, so the cell is not retried without end.
        refreshed = rendered || !m_thumbnails->IsRendering();
    }
    if (!refreshed)
        return;
    m_refreshList->RemoveCurrent(element->GetLevelId(), frame);
    m_grid->updateContents(m_grid->frameCellGeometry(frame, column));
    // The run of the same drawing around the cell shows the new picture too.
    auto same = [&](int at) { return level && at >= 0 && level->GetDrawing(unsigned(at)) == drawing && drawing; };
    for (int at = frame - 1; at >= 0 && same(at); --at) {
        m_grid->updateContents(m_grid->frameCellGeometry(at, column));
        m_refreshList->RemoveCurrent(element->GetLevelId(), at);
    }
    for (int at = frame + 1; at < GetNbFrame() && same(at); ++at) {
        m_grid->updateContents(m_grid->frameCellGeometry(at, column));
        m_refreshList->RemoveCurrent(element->GetLevelId(), at);
    }
}

// Marks the drawing in the current cell as outdated if it uses the edited colour, so that the
// unforced update in UpdateRandomThumbnail redraws it first. Other cells are queued through
// UpdateRefreshList.
void DS_DopeSheetViewImpl::OnUpdateColorEditor(const CM_ColorUpdateData& data)
{
    if (!m_registered || !m_showThumbnails)
        return;
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (order && cells.GetDopeSheet()) {
        AS_DopeSheetLevelObj* element = order->GetLevelVisiblePtr(cells.GetCurrentLevelIdx(AS_COVisIdx::eGroup3));
        AS_DopeSheetDrawingObj* cell = nullptr;
        GR_VectorDrawingObj* drawing = VectorDrawingAt(element, cells.GetCurrentFrame(), &cell);
        if (drawing && drawing->IsColorUsed(data.m_colorId))
            m_thumbnails->UnSynchronizeThumbnail(scene->GetId(), element->GetCommonLevelId(), cell);
    }
    UpdateRefreshList(eColorChanged, data.m_colorId);
}

// Brings the current cell up to date, then handles at most one queued cell, so that a single call
// stays short.
void DS_DopeSheetViewImpl::UpdateRandomThumbnail()
{
    const AS_DopeSheetCellIterator current(AS_GlobalCellIteratorObservable::GetInstance());
    if (current.GetDopeSheet())
        UpdateCurrentThumbnail(current.GetCurrentLevelIdx(AS_COVisIdx::eGroup3).index, current.GetCurrentFrame(),
                               false);
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    DS_RefreshThumbSys::ColRow cell;
    // GetCurrent reads the front cell without removing it. A cell whose level is no longer shown
    // must therefore be skipped explicitly, or the loop would meet it again.
    while (order && m_refreshList->GetCurrent(&cell)) {
        const int column = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, cell.level).index;
        if (column < 0 || column >= order->GetVisibleSize(AS_COVisIdx::eGroup3)) {
            m_refreshList->SkipCurrent(cell);
            continue;
        }
        UpdateCurrentThumbnail(column, cell.frame, true);
        return;
    }
}

// Works through the complete queue in one go, unlike UpdateRandomThumbnail. The timer is stopped
// first and started again at the end if thumbnails are shown.
void DS_DopeSheetViewImpl::UpdateAllunSynchronizedThumbnails()
{
    m_refreshTimer->stop();
    m_refreshList->MakeAllunSynchCurrent();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    DS_RefreshThumbSys::ColRow cell;
    while (m_refreshList->GetCurrent(&cell)) {
        const int column = order ? order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, cell.level).index : -1;
        // Without an order the column is -1, so the first test ends the condition before the null
        // order is used.
        if (column < 0 || column >= order->GetVisibleSize(AS_COVisIdx::eGroup3)) {
            m_refreshList->SkipCurrent(cell);
            continue;
        }
        UpdateCurrentThumbnail(column, cell.frame, true);
        DS_RefreshThumbSys::ColRow front;
        // A cell left in front (its drawing gone) is dropped, so the loop ends.
        if (m_refreshList->GetCurrent(&front) && front == cell)
            m_refreshList->SkipCurrent(cell);
    }
    m_refreshList->ClearAll();
    if (m_showThumbnails)
        m_refreshTimer->start(500);
}

// Discards a level's thumbnails and renders them anew, up to and including its last frame. A level
// that holds no drawings, or one reset while thumbnails are off, only loses the old ones.
void DS_DopeSheetViewImpl::ResetThumbnails(int column)
{
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    AS_DopeSheetLevelObj* element =
        order ? order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, column)) : nullptr;
    if (!element)
        return;
    m_thumbnails->DestroyThumbnailsForLevel(scene->GetId(), element->GetCommonLevelId());
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(element);
    if (!level || !m_showThumbnails)
        return;
    for (int frame = 0; frame <= level->LastFrame(); ++frame)
        if (AS_DopeSheetDrawingObj* drawing = level->GetDrawing(unsigned(frame)))
            m_thumbnails->UpdateThumbnail(scene->GetId(), element->GetCommonLevelId(), drawing, scene->GetPalList());
}

// Switches thumbnails on or off and brings the sheet into that state, without storing the choice.
// Register uses it to apply a stored setting; the overload without arguments is the user's toggle.
void DS_DopeSheetViewImpl::DopeSheetShowBmp(bool show)
{
    // Set before anything else because ResetThumbnails and UpdateRefreshList do nothing while it
    // is false.
    m_showThumbnails = show;
    if (show) {
        // Sound cells show their waveform with the thumbnails, so every
        // waveform is ready before the grid first paints them.
        GUT_ProgressWnd progress(m_owner, nullptr, true, Qt::WindowFlags());
        progress.setCaption(UT_String(QCoreApplication::translate("DS_DopeSheetViewImpl", "Computing thumbnails...")));
        progress.Show();
        SE_SoundBufferFactoryAbstract::ComputeAllWaveForm(&progress);
        progress.Hide();
    }
    if (m_grid) {
        m_grid->SetShowThumbnail(show);
        GridBlock block(m_grid);
        // Rows are fitted again since a row with a picture may need another height than one
        // without.
        m_grid->AdjustAllRows();
    }
    if (!show)
        m_thumbnails->DestroyAllThumbnails();
    if (show)
        m_refreshTimer->start(500);
    else
        m_refreshTimer->stop();
    if (CDopeSheetObj* scene = GetCurrentDopeSheet(); scene && show) {
        const AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        for (int column = 0; order && column < order->GetVisibleSize(AS_COVisIdx::eGroup3); ++column) {
            const AS_DopeSheetLevelObj* level = order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, column));
            // Sound and media link levels are left out, as they have no drawings to render.
            if (level && level->GetLevelType() != eSoundLevel && level->GetLevelType() != eMediaLinkLevel)
                ResetThumbnails(column);
        }
    }
    if (!show)
        m_refreshList->ClearAll();
    // Also stores the scene id that UpdateRefreshList compares, so the queue can only be filled
    // after it.
    InternalUpdate();
    if (show)
        UpdateRefreshList(eThumbnailsSwitched, CM_ColorId_t());
    if (m_grid)
        m_grid->updateContents();
}

// Flips the display, records it in the project's settings and marks them changed, then does the
// work in the other overload. Without settings the switch still happens but is not stored.
void DS_DopeSheetViewImpl::DopeSheetShowBmp()
{
    const bool show = !m_showThumbnails;
    if (m_grid)
        m_grid->SetShowThumbnail(show);
    if (PR_UserColorSettings* settings = PR_UserColorSettings::Of(Project())) {
        settings->showThumbnails = show;
        settings->SetModified(true);
    }
    DopeSheetShowBmp(show);
}

// The flag changes even without project settings; it is then only not stored, and the grid still
// follows it.
void DS_DopeSheetViewImpl::DopeSheetShowLevelName()
{
    m_showElementName = !m_showElementName;
    if (PR_UserColorSettings* settings = PR_UserColorSettings::Of(Project())) {
        settings->showLevelNames = m_showElementName;
        settings->SetModified(true);
    }
    if (m_grid)
        m_grid->SetShowLevelName(m_showElementName);
    InternalUpdate();
}

// The same pattern as DopeSheetShowLevelName. The flag is stored as timingAsBar, the field
// Register reads it back from.
void DS_DopeSheetViewImpl::DopeSheetExposureWithText()
{
    m_exposureWithText = !m_exposureWithText;
    if (PR_UserColorSettings* settings = PR_UserColorSettings::Of(Project())) {
        settings->timingAsBar = m_exposureWithText;
        settings->SetModified(true);
    }
    if (m_grid)
        m_grid->SetShowTimingAsBar(m_exposureWithText);
    InternalUpdate();
}

// Gives the current level the preferred colour for its type. The complete column settings are
// replaced, so the width becomes 100 as well, and UpdateOneElement then applies it.
void DS_DopeSheetViewImpl::DefaultElementColor()
{
    CAnimationSetObj* project = Project();
    PR_UserColorSettings* settings = PR_UserColorSettings::Of(project);
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    AS_DopeSheetLevelObj* level =
        scene ? scene->GetLevelPtr(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelId()) : nullptr;
    if (!settings || !level)
        return;
    const PR_Color color = PR_Preferences::GetInstance()->GetLevelTypeColor(level->GetLevelType());
    AS_UserColorSettings::ColumnSettings column;
    column.width = 100;
    // The colour is packed with red in the lowest byte: 0xFF8040 gives red 64, green 128 and blue
    // 255.
    column.red = std::uint8_t(color & 0xFF);
    column.green = std::uint8_t((color >> 8) & 0xFF);
    column.blue = std::uint8_t((color >> 16) & 0xFF);
    settings->SetSettingForLevelObj(*level, column);
    UpdateOneElement(level);
    if (project->GetDopeSheetNotifProxy())
        project->GetDopeSheetNotifProxy()->NotifyPreferences(this);
}

// Opens the colour picker on the current level's colour. The method returns at once, and picks
// arrive later in OnColorPickerChange.
void DS_DopeSheetViewImpl::ChangeColorUI()
{
    PR_UserColorSettings* settings = PR_UserColorSettings::Of(Project());
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    AS_DopeSheetLevelObj* level =
        scene ? scene->GetLevelPtr(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelId()) : nullptr;
    if (!settings || !level)
        return;
    const AS_UserColorSettings::ColumnSettings column = settings->GetSettingForLevelObj(*level);
    const CM_StyleId style{UT_Id()};
    // The picker takes a style rather than a plain colour, so the stored colour is wrapped as a
    // solid one with a single marker at 0.0, fully opaque.
    CM_Color solid(style, UT_String(), CM_Color::eSolid, -1, false);
    solid.AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(column.red, column.green, column.blue, 255)));
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    // The picker now holds a pointer to this object, which the destructor withdraws.
    picker->SetListener(this, CM_SingleVersionColor(solid, style), false);
    picker->Show();
}

// Applies the pick to the level that is current now. If the user moved to another level while the
// picker was open, that one is coloured.
void DS_DopeSheetViewImpl::OnColorPickerChange(const CM_SingleVersionColor& colour)
{
    CAnimationSetObj* project = Project();
    PR_UserColorSettings* settings = PR_UserColorSettings::Of(project);
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    AS_DopeSheetLevelObj* level =
        scene ? scene->GetLevelPtr(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelId()) : nullptr;
    if (!settings || !level)
        return;
    // Starts from the stored settings so that the width survives; only red, green and blue are
    // replaced, and the picked alpha is not kept.
    AS_UserColorSettings::ColumnSettings column = settings->GetSettingForLevelObj(*level);
    const CM_Rgba picked = colour.GetColor().GetColor(colour.GetStyle());
    column.red = picked.Red();
    column.green = picked.Green();
    column.blue = picked.Blue();
    settings->SetSettingForLevelObj(*level, column);
    UpdateOneElement(level);
    if (project->GetDopeSheetNotifProxy())
        project->GetDopeSheetNotifProxy()->NotifyPreferences(this);
    if (m_grid)
        m_grid->update();
}

// Forgets the stored widths first, then lets the grid fit its columns. The columns are fitted even
// when the project has no settings.
void DS_DopeSheetViewImpl::ResetWidth()
{
    if (PR_UserColorSettings* settings = PR_UserColorSettings::Of(Project()))
        settings->ResetColumnWidth();
    if (m_grid)
        m_grid->AdjustAllCols();
}

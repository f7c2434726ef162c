/*
 * Lets the user assign drawings of one element to the eight mouths and lay them out along a sound.
 * The two combos and the scene id select the current CellMapping, which the private part fills
 * with valid names and shows as thumbnails. Scene changes and combo choices run through
 * UpdateAndValidateMapping and then UpdateUI; the arrows change a name and go straight to
 * UpdateUI. Apply first computes missing mouth codes, then runs two commands as one undo step.
 * FinishCreate has to run once the form's children exist, since it finds them by name, and before
 * the other methods are of use.
 */
#include "GUI/LipSync/LS_LipSyncView.h"

#include "GUI/LipSync/Dialogs/CLipSyncProgress.h"
#include "GUI/LipSync/LS_LipSyncViewPrivate.h"
#include "GUI/ProjectDialogs/FileLabel/NU_FileLabelWidget.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Templates/QV_TemplateSelectorDlg.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "GUI/SoundEditor/SE_SoundElementEditing.h"
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Commands/DC_InsertFileCommand.h"
#include "Service/Commands/DC_LipSyncCommands.h"
#include "Service/Commands/DC_ReplaceCellsCommands.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/LipSync/SE_SoundConverter.h"
#include "Service/Media/MMX_Util.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

// Size in pixels of the canvas and of both labels of a mouth, so that the reference picture and
// the user's drawing cover the same area.
constexpr int kThumbWidth = 88;
constexpr int kThumbHeight = 46;
// Property under which an arrow button carries its mouth's index; FinishCreate writes it and Step
// reads it.
const char* const kKeyProperty = "lip-sync_key_property";

QString LipTr(const char* text)
{
    return QCoreApplication::translate("LS_LipSyncView", text);
}

// Gives null when the form has no such button, which is why callers test the result before using
// it.
QAbstractButton* LipButton(QWidget* form, const QString& name)
{
    return form->findChild<QAbstractButton*>(name);
}

} // namespace

// ---- the private part -----------------------------------------------------

QString LS_LipSyncViewPrivate::LipKeyStringLetter(int key)
{
    // A key below 0 or from eKeyCount up gives "X" instead of reading outside the table.
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "X"};
    return QString::fromLatin1(key >= 0 && key < eKeyCount ? letters[key] : "X");
}

LS_LipSyncViewPrivate::LS_LipSyncViewPrivate() = default;
LS_LipSyncViewPrivate::~LS_LipSyncViewPrivate() = default;

// Looks the scene up by its id on every call, so no scene pointer is kept that could go stale. An
// id of -1 means that no scene has been shown yet.
CDopeSheetObj* LS_LipSyncViewPrivate::Scene() const
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    return project && sceneId != -1 ? project->GetDopeSheet(sceneId) : nullptr;
}

namespace {

// Finds the selected element through the id stored in the combo item. The item's position would
// not do, since the combos leave out deleted elements and those of other kinds. Gives null without
// a selection, or when the element has been deleted since the combo was filled.
AS_DopeSheetLevelObj* LevelOfCombo(CDopeSheetObj* scene, QComboBox* combo)
{
    if (!scene || !combo || combo->currentIndex() < 0)
        return nullptr;
    const DopeSheetLevelId id = combo->currentData().toInt();
    for (int i = 0; i < scene->GetNumberOfLevel(); ++i) {
        const CDopeSheetObj::LevelListElem& e = scene->GetLevelListElem(i);
        if (!e.IsDeleted() && e.GetLevel() && e.GetLevel()->GetLevelId() == id)
            return e.GetLevel();
    }
    return nullptr;
}

} // namespace

AS_SoundLevel* LS_LipSyncViewPrivate::SoundLevel() const
{
    // A dynamic_cast of null is null again, so a missing scene, selection or element all reach the
    // caller as one null.
    return dynamic_cast<AS_SoundLevel*>(LevelOfCombo(Scene(), soundCombo));
}

AS_DrawingLevelObj* LS_LipSyncViewPrivate::DrawingLevel() const
{
    return dynamic_cast<AS_DrawingLevelObj*>(LevelOfCombo(Scene(), drawingCombo));
}

// Each combination of scene, sound and drawing element has its own mapping, so switching the
// combos back brings earlier choices back. A combination not met before is created here, with -1
// standing for an element that is missing.
LS_LipSyncViewPrivate::CellMapping& LS_LipSyncViewPrivate::CurrentMapping()
{
    const AS_SoundLevel* s = SoundLevel();
    const AS_DrawingLevelObj* d = DrawingLevel();
    return mappings[{sceneId, s ? s->GetLevelId() : -1, d ? d->GetLevelId() : -1}];
}

// Flattens the names of all the element's records into one list. Its order matters: the arrows
// step through it, and the default assignment counts along it.
std::vector<QString> LS_LipSyncViewPrivate::DrawingNames() const
{
    std::vector<QString> out;
    if (AS_DrawingLevelObj* d = DrawingLevel()) {
        std::vector<AS_MediaName> names;
        d->GetNameCol(names);
        for (const AS_MediaName& record : names)
            for (const UT_String& n : record.GetNames())
                out.push_back(n.ToQString());
    }
    return out;
}

// Gives every mouth the name of an existing drawing. A mapping stored with the sound is taken
// first; then each name that is empty or unknown gets the drawing at the mouth's own position, or
// the last one. With drawings a, b and c, key 1 gets b and keys 2 to 7 all get c.
void LS_LipSyncViewPrivate::UpdateAndValidateMapping()
{
    const std::vector<QString> names = DrawingNames();
    CellMapping& m = CurrentMapping();
    // With no drawings there is nothing to map to. The empty names make UpdateUI disable Apply,
    // and needsLoading lets the stored mapping be read once drawings appear.
    if (names.empty()) {
        m.names.clear();
        m.needsLoading = true;
        return;
    }
    AS_SoundLevel* sound = SoundLevel();
    AS_DrawingLevelObj* drawings = DrawingLevel();
    // Read only while needsLoading is set, so a stored mapping does not overwrite what the user
    // has chosen with the arrows since.
    if (m.needsLoading && sound && drawings) {
        const auto& stored = sound->GetLipSyncMapping();
        const auto it = stored.find(drawings->GetLevelId());
        if (it != stored.end()) {
            // A stored list shorter than the eight keys leaves the rest empty; the loop that
            // follows fills them in.
            for (int k = 0; k < eKeyCount; ++k)
                m.names[k] = std::size_t(k) < it->second.size() ? it->second[std::size_t(k)].ToQString() : QString();
            m.needsLoading = false;
        }
    }
    for (int k = 0; k < eKeyCount; ++k) {
        QString& name = m.names[k];
        // While needsLoading is still set, meaning that nothing stored was found, even a known
        // name is assigned afresh. The defaults thus follow the element's drawing list until the
        // user steps through it or a mapping is stored.
        const bool known = std::find(names.begin(), names.end(), name) != names.end();
        if (!name.isEmpty() && !m.needsLoading && known)
            continue;
        name = names[std::min(std::size_t(k), names.size() - 1)];
    }
}

// Empties a mouth's picture and forgets which drawing it showed. The drawing id of -1 also takes
// the key out of the timer's round in UpdateThumbnails.
void LS_LipSyncViewPrivate::ClearThumbnail(int key)
{
    LipsyncPosUI& ui = keys[key];
    if (ui.user && !ui.user->pixmap(Qt::ReturnByValue).isNull()) {
        ui.user->clear();
        ui.user->setToolTip(QString());
    }
    ui.scene = ui.level = ui.drawing = -1;
    // A new value from the global counter, along with the -1 ids, keeps the next UpdateThumbnail
    // from taking this key for current.
    ui.stamp = ++GR_DrawingObjModif::m_globalVal;
}

// Renders the mouth's drawing only if another drawing is now assigned or its content has changed,
// unless `force` is set. When the drawing or its content cannot be found, it returns and the label
// keeps what it shows.
void LS_LipSyncViewPrivate::UpdateThumbnail(int key, bool force)
{
    LipsyncPosUI& ui = keys[key];
    // A hidden panel draws nothing, nor loads a drawing; showing it draws
    // what changed meanwhile.
    if (!owner || !owner->isVisible())
        return;
    AS_DrawingLevelObj* level = DrawingLevel();
    CDopeSheetObj* scene = Scene();
    const CellMapping& m = CurrentMapping();
    const auto it = m.names.find(key);
    AS_DopeSheetDrawingObj* drawing =
        level && it != m.names.end() && !it->second.isEmpty() ? level->GetDrawing(UT_String(it->second)) : nullptr;
    GR_DrawingObj* content = drawing ? drawing->GetDrawingObj() : nullptr;
    if (!content || !canvas || !ui.user)
        return;
    const std::uint64_t stamp = content->GetModificationStamp().Value();
    // The stamp alone would miss a switch to another drawing, and the ids alone an edit to the
    // same one, so all four values have to match.
    if (!force && ui.scene == sceneId && ui.level == level->GetLevelId() && ui.drawing == drawing->GetDrawingId() &&
        ui.stamp == stamp)
        return;
    ui.scene = sceneId;
    ui.level = level->GetLevelId();
    ui.drawing = drawing->GetDrawingId();
    ui.stamp = stamp;
    renderer->FreeTextureMemory();
    // One canvas serves all the mouths. Without the fill, the mouth drawn before would show
    // through behind this one.
    canvas->GetImage()->fill(Qt::white);
    VS_RenderUtil::RenderDrawing(drawing, scene, canvas.get(), VS_RGBA(255, 255, 255, 255), renderer.get(), true, true);
    ++renders;
    ui.user->setPixmap(QPixmap::fromImage(*canvas->GetImage()));
    ui.user->setToolTip(it->second);
}

// Brings buttons and pictures in line with the current mapping. Apply needs a sound, a drawing
// element and names; editing needs only the sound.
void LS_LipSyncViewPrivate::UpdateUI()
{
    AS_SoundLevel* sound = SoundLevel();
    AS_DrawingLevelObj* drawings = DrawingLevel();
    CellMapping& m = CurrentMapping();
    if (apply)
        apply->setEnabled(sound && drawings && !m.names.empty());
    if (editSound)
        editSound->setEnabled(sound != nullptr);
    for (auto& [key, ui] : keys) {
        // Uses find and not the index operator, which would add an empty name for a missing key.
        // The mapping would then no longer count as empty, and Apply would be enabled with nothing
        // to apply.
        const auto it = m.names.find(key);
        const bool enabled = drawings && it != m.names.end() && !it->second.isEmpty();
        for (QWidget* w : {static_cast<QWidget*>(ui.reference), static_cast<QWidget*>(ui.user),
                           static_cast<QWidget*>(ui.previous), static_cast<QWidget*>(ui.next)})
            if (w)
                w->setEnabled(enabled);
        // A mouth without a drawing is cleared, so that no picture of a previously selected
        // element lingers beside disabled arrows.
        if (enabled)
            UpdateThumbnail(key, false);
        else
            ClearThumbnail(key);
    }
}

// Rebuilds both combos from the project's current scene and keeps the selection where it can. If
// the scene or its composition order is missing, the combos stay as they were.
void LS_LipSyncViewPrivate::FillCombos()
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    if (!scene || !scene->GetSPCompositionOrder() || !soundCombo || !drawingCombo)
        return;
    // Read before the combos are cleared, since clear() drops the item data along with the items.
    const QVariant soundBefore = soundCombo->currentData();
    const QVariant drawingBefore = drawingCombo->currentData();
    const bool sameScene = scene->GetId() == sceneId;
    soundCombo->clear();
    drawingCombo->clear();
    for (int i = 0; i < scene->GetNumberOfLevel(); ++i) {
        const CDopeSheetObj::LevelListElem& e = scene->GetLevelListElem(i);
        AS_DopeSheetLevelObj* level = e.GetLevel();
        if (e.IsDeleted() || !level)
            continue;
        // The element's type picks the combo; elements that are neither sound nor drawing are left
        // out. The level id goes along as item data for LevelOfCombo.
        if (dynamic_cast<AS_SoundLevel*>(level))
            soundCombo->addItem(level->GetLevelName().ToQString(), int(level->GetLevelId()));
        else if (dynamic_cast<AS_DrawingLevelObj*>(level))
            drawingCombo->addItem(level->GetLevelName().ToQString(), int(level->GetLevelId()));
    }
    sceneId = scene->GetId();
    // The remembered ids are looked up only within the same scene. After a scene change, or when
    // the element is gone and findData gives -1, the combos stay on their first item.
    if (sameScene) {
        if (const int i = soundCombo->findData(soundBefore); soundBefore.isValid() && i >= 0)
            soundCombo->setCurrentIndex(i);
        if (const int i = drawingCombo->findData(drawingBefore); drawingBefore.isValid() && i >= 0)
            drawingCombo->setCurrentIndex(i);
    }
}

// ---- the panel ----------------------------------------------------------------

LS_LipSyncView::LS_LipSyncView(QWidget* parent)
    : QWidget(parent)
    , m_d(std::make_unique<LS_LipSyncViewPrivate>())
{
    m_d->owner = this;
    // The proxy is remembered because the instance can be a different one later; the observer has
    // to be removed from the one it was added to.
    if (AS_DopeSheetNotifProxy* proxy = AS_DopeSheetNotifProxy::GetInstance()) {
        proxy->AddObserver(this);
        m_d->observed = proxy;
    }
}

LS_LipSyncView::~LS_LipSyncView()
{
    // The proxy may have been destroyed before the panel, so the pointer is checked for being
    // alive before it is used.
    if (m_d->observed && AS_DopeSheetNotifProxy::IsAlive(m_d->observed))
        m_d->observed->RemoveObserver(this);
}

// Connects the form to the panel's state. Widgets that the form lacks stay null and are skipped
// here and in later methods. The canvas, the renderer and the key table are set up before the
// first UpdateContent, which uses them, and the panel ends up hidden.
void LS_LipSyncView::FinishCreate()
{
    LS_LipSyncViewPrivate& d = *m_d;
    d.soundCombo = findChild<QComboBox*>(QStringLiteral("soundLayerCombo"));
    d.drawingCombo = findChild<QComboBox*>(QStringLiteral("drawingLayerCombo"));
    d.apply = LipButton(this, QStringLiteral("applyButton"));
    d.editSound = LipButton(this, QStringLiteral("editSoundButton"));
    QWidget* buttons = findChild<QWidget*>(QStringLiteral("btnContainer"));
    d.advancedFrame = findChild<QWidget*>(QStringLiteral("advancedFrame"));
    QWidget* showHide = findChild<QWidget*>(QStringLiteral("showHideAdvancedFrame"));

    if (auto* edit = qobject_cast<QToolButton*>(d.editSound)) {
        edit->setAutoRaise(false);
        edit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    if (d.editSound) {
        d.editSound->setIcon(RM_GuiResource::RM_LoadIconSet(UT_String("icons/soundedit.png")));
        const int large = style()->pixelMetric(QStyle::PM_LargeIconSize);
        d.editSound->setIconSize(QSize(large, large));
    }
    // Makes a button owned by the panel. The picture is loaded a second time as a plain image just
    // to learn its own size; otherwise the icon would be scaled to the style's default.
    auto iconButton = [this](const char* icon, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setIcon(RM_GuiResource::RM_LoadIconSet(UT_String(icon)));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setToolTip(tip);
        const QImage image = RM_RenderResource::RM_LoadImage(UT_String(icon), false);
        if (!image.isNull())
            b->setIconSize(image.size());
        return b;
    };
    auto* importSound = iconButton("icons/soundimport.large.png", LipTr("Import Sound"));
    importSound->setObjectName(QStringLiteral("importSoundButton"));
    auto* importTemplate = iconButton("icons/add_mouth.large.png", LipTr("Import Template"));
    importTemplate->setObjectName(QStringLiteral("importTemplateButton"));
    d.importSound = importSound;
    d.importTemplate = importTemplate;
    if (buttons) {
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(importTemplate);
        row->addWidget(importSound);
        row->addStretch();
    }

    d.advancedLabel = new NU_FileLabelWidget(this);
    d.advancedLabel->Initialize(0, UT_String(LipTr("Advanced Options")), UT_String(), UT_String(), nullptr, nullptr);
    d.advancedToggle = new QToolButton(this);
    d.advancedToggle->setObjectName(QStringLiteral("advancedToggle"));
    d.advancedToggle->setAutoRaise(true);
    if (showHide) {
        auto* row = new QHBoxLayout(showHide);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(d.advancedLabel);
        row->addWidget(d.advancedToggle);
        row->addStretch(100);
    }
    // Only a stored value of exactly 1 counts as shown. Without preferences the member keeps the
    // value it was created with.
    if (PR_Preferences* prefs = PR_Preferences::GetInstance())
        d.showAdvanced = prefs->LoadUserPref(UT_String("lipsync"), UT_String("showAdvancedOptions"), 1) == 1;

    if (d.apply)
        connect(d.apply, &QAbstractButton::clicked, this, &LS_LipSyncView::onApply);
    connect(importSound, &QAbstractButton::clicked, this, &LS_LipSyncView::onImportSound);
    connect(importTemplate, &QAbstractButton::clicked, this, &LS_LipSyncView::onImportTemplate);
    // activated is emitted when the user picks an item, not when code sets the index, so refilling
    // the combos does not run these slots.
    if (d.soundCombo)
        connect(d.soundCombo, QOverload<int>::of(&QComboBox::activated), this, &LS_LipSyncView::onSelectSoundLayer);
    if (d.drawingCombo)
        connect(d.drawingCombo, QOverload<int>::of(&QComboBox::activated), this,
                &LS_LipSyncView::onSelectDrawingLayer);
    if (d.editSound)
        connect(d.editSound, &QAbstractButton::clicked, this, &LS_LipSyncView::onEditSound);
    connect(d.advancedLabel, &NU_FileLabelWidget::Clicked, this, &LS_LipSyncView::onToggleAdvancedOptions);
    connect(d.advancedToggle, &QAbstractButton::clicked, this, &LS_LipSyncView::onToggleAdvancedOptions);

    // A single canvas of thumbnail size and one renderer are shared by all the mouths;
    // UpdateThumbnail does nothing while the canvas is missing.
    d.canvas = std::make_unique<SR_BitMapCanvasQImage>();
    d.canvas->Create(kThumbWidth, kThumbHeight, 32);
    d.canvas->SetWindowPos(0, 0, kThumbWidth, kThumbHeight);
    d.canvas->GetImage()->fill(Qt::white);
    d.renderer = std::make_unique<SR_BitMapRenderer>(true, true, false, false, true, true, false);

    for (int key = 0; key < LS_LipSyncViewPrivate::eKeyCount; ++key) {
        const QString letter = LS_LipSyncViewPrivate::LipKeyStringLetter(key);
        LS_LipSyncViewPrivate::LipsyncPosUI ui;
        ui.next = LipButton(this, QStringLiteral("next") + letter);
        ui.previous = LipButton(this, QStringLiteral("prev") + letter);
        ui.reference = findChild<QLabel*>(QStringLiteral("refpixmap") + letter);
        ui.user = findChild<QLabel*>(QStringLiteral("userPixmap") + letter);
        // Both arrows are prepared by the same steps; only the icon, the tip and the slot differ.
        for (auto [button, icon, tip, slot] :
             {std::make_tuple(ui.next, "icons/rightArrow.png", "Next Mouth Position", &LS_LipSyncView::onNextExposure),
              std::make_tuple(ui.previous, "icons/leftArrow.png", "Previous Mouth Position",
                              &LS_LipSyncView::onPrevExposure)}) {
            if (!button)
                continue;
            // One slot serves the arrows of all the mouths, and this index tells Step which one
            // was clicked.
            button->setProperty(kKeyProperty, key);
            button->setText(QString());
            button->setIcon(RM_GuiResource::RM_LoadIconSet(UT_String(icon)));
            button->setToolTip(LipTr(tip));
            connect(button, &QAbstractButton::clicked, this, slot);
        }
        if (ui.reference) {
            ui.reference->setPixmap(RM_RenderResource::RM_LoadPixmap(
                UT_String(QStringLiteral("icons/LipSyncLib/Mouth") + letter + QStringLiteral("_big.png"))));
            ui.reference->setFixedSize(kThumbWidth, kThumbHeight);
            ui.reference->setAlignment(Qt::AlignCenter);
        }
        if (ui.user) {
            ui.user->clear();
            ui.user->setFixedSize(kThumbWidth, kThumbHeight);
        }
        ui.stamp = ++GR_DrawingObjModif::m_globalVal;
        d.keys[key] = ui;
    }

    const bool show = d.showAdvanced;
    // onShowHideAdvancedOptions returns at once when the state does not change. The flag is
    // therefore turned round first, so that the call really sets the frame and the arrow: with a
    // stored 1, the flag goes to false and the call brings it back to true.
    d.showAdvanced = !show;
    onShowHideAdvancedOptions(show);
    UpdateContent();
    // Every two seconds the shown drawings' stamps are compared, and only those that changed are
    // rendered again.
    d.thumbnailTimer.setInterval(2000);
    connect(&d.thumbnailTimer, &QTimer::timeout, this, &LS_LipSyncView::UpdateThumbnails);
    d.thumbnailTimer.start();
    hide();
    m_finished = true;
}

void LS_LipSyncView::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData&)
{
    // Several changes in a row refresh once.
    if (m_d->contentQueued)
        return;
    m_d->contentQueued = true;
    // Runs from the event loop, after the code that sent the notification has returned, so the
    // scene is not read halfway through a change. With `this` as context, the call lapses if the
    // panel is destroyed first.
    QTimer::singleShot(0, this, &LS_LipSyncView::UpdateContent);
}

void LS_LipSyncView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Thumbnails are not rendered while the panel is hidden, so whatever changed in the meantime
    // is caught up with here.
    UpdateContent();
}

// The full refresh, run after scene changes, on showing and before a newly imported element is
// selected.
void LS_LipSyncView::UpdateContent()
{
    LS_LipSyncViewPrivate& d = *m_d;
    // Cleared at the start, so that a notification arriving during the refresh queues another one
    // and is not lost.
    d.contentQueued = false;
    // A project opened since: follow its scenes instead.
    AS_DopeSheetNotifProxy* proxy = AS_DopeSheetNotifProxy::GetInstance();
    if (proxy != d.observed) {
        if (d.observed && AS_DopeSheetNotifProxy::IsAlive(d.observed))
            d.observed->RemoveObserver(this);
        d.observed = proxy;
        // Mappings and scene id belong to the previous project. If they were kept, their ids could
        // match unrelated elements of the new one.
        d.mappings.clear();
        d.sceneId = -1;
        if (proxy)
            proxy->AddObserver(this);
    }
    if (!d.soundCombo || !d.drawingCombo)
        return;
    // The blockers last to the end of the method, so clearing and refilling the combos sends out
    // no signals.
    const QSignalBlocker soundBlock(d.soundCombo);
    const QSignalBlocker drawingBlock(d.drawingCombo);
    // The order matters: the combos decide which mapping is current, the validation fills it with
    // names, and only then can the pictures be drawn from it.
    d.FillCombos();
    d.UpdateAndValidateMapping();
    d.UpdateUI();
}

void LS_LipSyncView::onSelectSoundLayer()
{
    m_d->UpdateAndValidateMapping();
    m_d->UpdateUI();
}

void LS_LipSyncView::onSelectDrawingLayer()
{
    m_d->UpdateAndValidateMapping();
    m_d->UpdateUI();
}

// Refreshes first, so that the new sound is in the combo before the last item is chosen. Setting
// the index from code does not emit activated, so the slot is called by hand.
void LS_LipSyncView::selectLastSound()
{
    UpdateContent();
    if (m_d->soundCombo && m_d->soundCombo->count() > 0)
        m_d->soundCombo->setCurrentIndex(m_d->soundCombo->count() - 1);
    onSelectSoundLayer();
}

void LS_LipSyncView::selectLastDrawing()
{
    UpdateContent();
    if (m_d->drawingCombo && m_d->drawingCombo->count() > 0)
        m_d->drawingCombo->setCurrentIndex(m_d->drawingCombo->count() - 1);
    onSelectDrawingLayer();
}

// Moves the clicked mouth to a neighbouring drawing. It depends on sender() and so works only when
// reached from an arrow button's signal; any other call returns without a change.
void LS_LipSyncView::Step(int direction)
{
    auto* button = qobject_cast<QAbstractButton*>(sender());
    if (!button)
        return;
    const int key = button->property(kKeyProperty).toInt();
    const std::vector<QString> names = m_d->DrawingNames();
    LS_LipSyncViewPrivate::CellMapping& m = m_d->CurrentMapping();
    QString& name = m.names[key];
    const auto it = std::find(names.begin(), names.end(), name);
    // With fewer than two drawings there is nowhere to go, and a name that is not in the list has
    // no neighbours.
    if (name.isEmpty() || names.size() < 2 || it == names.end())
        return;
    const long n = long(names.size());
    // Wraps round at both ends. Adding n keeps the left operand of % from being negative: with 4
    // names, one step back from 0 is (0 - 1 + 4) % 4 = 3.
    name = names[std::size_t(((it - names.begin()) + direction + n) % n)];
    // The names now hold a choice of the user's. With the flag still set, the next validation
    // would replace it by the stored or default name.
    m.needsLoading = false;
    m_d->UpdateUI();
}

void LS_LipSyncView::onNextExposure()
{
    Step(1);
}

void LS_LipSyncView::onPrevExposure()
{
    Step(-1);
}

// The timer's round. It does nothing while the pictures cannot be seen, while the panel is
// disabled or during playback.
void LS_LipSyncView::UpdateThumbnails()
{
    LS_LipSyncViewPrivate& d = *m_d;
    auto* services = dynamic_cast<QUI_AppServices*>(GUT_AppServices::Get());
    if (!d.showAdvanced || !isVisible() || !isEnabled() || (window() && window()->isMinimized()) ||
        (services && services->InPlayback()))
        return;
    // A drawing id of -1 marks a mouth that shows no picture, so there is nothing to compare.
    for (auto& [key, ui] : d.keys)
        if (ui.drawing != -1)
            d.UpdateThumbnail(key, false);
}

// Works in three stages: compute missing mouth codes, turn each frame's code into a drawing name,
// then write the names to the sheet and store the mapping with the sound.
void LS_LipSyncView::onApply()
{
    LS_LipSyncViewPrivate& d = *m_d;
    AS_SoundLevel* sound = d.SoundLevel();
    AS_DrawingLevelObj* drawings = d.DrawingLevel();
    CDopeSheetObj* scene = d.Scene();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    LS_LipSyncViewPrivate::CellMapping& m = d.CurrentMapping();
    if (!sound || !drawings || !scene || !project || m.names.empty())
        return;
    // Clips without mouth codes get them first.
    {
        // Lives only in this block, so the progress window is gone before the commands run.
        CLipSyncProgress progress(0, this);
        UT_SharedPtr<SE_SoundConverter> converter =
            SE_SoundConverterFactory::_instance ? SE_SoundConverterFactory::_instance->Converter() : nullptr;
        // Only start frames are collected, and each clip is looked up again before it is computed,
        // so no reference into the cell list is held across the computation. Clips finished before
        // a cancel have their codes and are not computed again by the next Apply.
        std::vector<long> starts;
        for (const AS_DopeSheetSoundCell& c : sound->GetCells())
            if (!c.LipSyncInfoExist())
                starts.push_back(c.GetStartFrame());
        for (long start : starts) {
            AS_DopeSheetSoundCell* clip = sound->GetSoundCellAt(int(start));
            if (!clip || !converter)
                continue;
            converter->CoreLipSyncCompute(clip, AS_SoundLevel::GetFrameRate(), &progress);
            // A cancelled computation leaves the clip without mouths: applying
            // now would fill its frames with the rest drawing.
            if (!clip->LipSyncInfoExist())
                return;
        }
    }
    // One name per mouth in key order, so a mouth code of 1 or more finds its name at code - 1.
    std::vector<UT_String> names;
    for (int k = 0; k < LS_LipSyncViewPrivate::eKeyCount; ++k) {
        const auto it = m.names.find(k);
        // A missing key takes the last name in the map. There is one, because an empty mapping has
        // already led to a return.
        names.push_back(UT_String(it != m.names.end() ? it->second : m.names.rbegin()->second));
    }
    DC_ApplyLipsync::Mouths pairs;
    const int last = sound->ComputeMaxRange();
    // Every frame from 0 through `last` gets an entry, so the position in `pairs` equals the frame
    // number.
    for (int frame = 0; frame <= last; ++frame) {
        const int code = sound->GetLipSyncInfo(frame);
        // Code 1 takes names[0] and code 8 names[7]. Anything outside that range, such as 0, takes
        // the last name, which belongs to X.
        pairs.emplace_back(true, code >= 1 && code <= int(names.size()) ? names[std::size_t(code - 1)] : names.back());
    }
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // A separate iterator is set to frame 0 of the drawing element's column, because the pairs
    // start at frame 0. The column is found through the composition order, since the element's id
    // says nothing about its place in the sheet.
    AS_CellIterator cells(global);
    if (AS_SPCompositionOrder* order = scene->GetSPCompositionOrder())
        cells.SetCurrentPos(0, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, drawings->GetLevelId()));
    cells.SetSelectionToCurrentPos();
    const UT_String label(LipTr("Modify Lip-sync Mapping..."));
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // Both commands sit inside one mark, so a single undo takes back the exposures together with
    // the stored mapping.
    undo->OpenUndoMark();
    DC_ApplyLipsync applyCommand(project, true, cells, pairs, scene->GetId());
    undo->ExecuteBorrowed(applyCommand, label);
    // Stores the names under the drawing element's id with the sound, where
    // UpdateAndValidateMapping looks them up for a combination it has not loaded yet.
    DC_StoreLipsyncMapping store(project, scene->GetId(), sound->GetLevelId(), drawings->GetLevelId(), names);
    undo->ExecuteBorrowed(store, label);
    undo->CloseUndoMark(label);
}

// Inserts one sound file into the shown scene and then selects it in the combo.
void LS_LipSyncView::onImportSound()
{
    CDopeSheetObj* scene = m_d->Scene();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!scene || !project || !MMX_Util::Initialize())
        return;
    PL_FileSpec music;
    music.IFileSpec(PL_FileSpec::MusicFolder);
    const std::vector<PL_FileSpec> files = GUT_FileDialog::GetOpenFileName(
        false, music, UT_String(LipTr("Sound files (*.wav *.aif *.aiff *.mp3 *.ogg *.flac);;All files (*)")),
        GUT_MessageHandler::GetMainWindow(), "SoundImport", UT_String());
    // A cancelled dialog gives an empty list and ends here too.
    if (files.size() != 1)
        return;
    GUT_ProgressWnd progress(GUT_MessageHandler::GetMainWindow(), nullptr, true, Qt::WindowFlags());
    progress.Show();
    DC_InsertFileCommand insert(project, true, AS_GlobalCellIteratorObservable::GetInstance(), scene->GetId(), files,
                                100.0f, false, &progress);
    // The command is executed directly and returns its reverse. Null means there is nothing to
    // undo, so nothing is selected either; otherwise the reverse goes to the undo manager.
    UT_Command* reverse = insert.Execute();
    progress.Hide();
    if (!reverse)
        return;
    project->GetUndoRedoManager()->AddUndo(reverse, UT_String(LipTr("Insert Files")));
    // Deferred to the event loop, so the selection is made after this slot has returned.
    QTimer::singleShot(0, this, &LS_LipSyncView::selectLastSound);
}

// Opens the template selector on the mouth library among the resources. An empty path means the
// library was not found; the user is told so and no dialog opens.
void LS_LipSyncView::onImportTemplate()
{
    const UT_String library = RM_CoreResource::RM_GetResourcePath(UT_String("TemplatesLipsync/Mouths.qvc"), true);
    if (library.empty()) {
        UT_WarningMessage(UT_String(LipTr("The mouth template library is not available.")));
        return;
    }
    QV_TemplateSelectorDlg selector(window(), library.ToQString());
    selector.Execute();
}

void LS_LipSyncView::onEditSound()
{
    AS_SoundLevel* level = m_d->SoundLevel();
    if (!level)
        return;
    // Playback is stopped before the sound editor opens on the element.
    if (auto* services = dynamic_cast<QUI_AppServices*>(GUT_AppServices::Get()))
        services->StopPlayback();
    SE_EditSoundElement(CAnimationSetObj::s_pAS, level->GetLevelId(), window(), true);
}

// Serves both the label and the small arrow, so a click on either one folds or unfolds the frame.
void LS_LipSyncView::onToggleAdvancedOptions()
{
    onShowHideAdvancedOptions(!m_d->showAdvanced);
}

// Remembers the state as a user preference, shows or hides the frame and swaps the arrow. A call
// with the state already in force does nothing, which FinishCreate has to work around on the first
// call.
void LS_LipSyncView::onShowHideAdvancedOptions(bool show)
{
    LS_LipSyncViewPrivate& d = *m_d;
    if (show == d.showAdvanced)
        return;
    d.showAdvanced = show;
    if (PR_Preferences* prefs = PR_Preferences::GetInstance())
        prefs->StoreUserPref(UT_String("lipsync"), UT_String("showAdvancedOptions"), show ? 1 : 0);
    if (d.advancedFrame)
        d.advancedFrame->setVisible(show);
    if (d.advancedToggle) {
        // Function-level statics are loaded on the first call and kept from then on. At namespace
        // scope they would be built before the application object exists, which QPixmap needs.
        static const QPixmap down = RM_RenderResource::RM_LoadPixmap(UT_String("icons/collapsed_down.png"));
        static const QPixmap right = RM_RenderResource::RM_LoadPixmap(UT_String("icons/collapsed.png"));
        const QPixmap& p = show ? down : right;
        d.advancedToggle->setIcon(QIcon(p));
        if (!p.isNull())
            d.advancedToggle->setIconSize(p.size());
    }
}

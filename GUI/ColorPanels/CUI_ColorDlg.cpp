/*
 * Runs the colour panel: it shows one palette of the attached list and lets the user pick, edit,
 * add and remove palettes, styles and colours. m_paletteId and m_colorId hold the choice, while
 * m_shownPaletteId tells which palette fills the colour list. FinishCreate must find the child
 * widgets first, then SetWorkingDoc attaches a palette list. An operation changes the model,
 * registers a reverse command, and refreshes choosers, selection, picker and observers. Changes
 * made by undo come back through OnUpdatePaletteList, which brings the same state up to date.
 */
#include "GUI/ColorPanels/CUI_ColorDlg.h"

#include "GUI/ColorPanels/CUI_ColorListBox.h"
#include "GUI/ColorPanels/CUI_ExportPaletteDlg.h"
#include "GUI/ColorPanels/CUI_TexturePropertiesDlg.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_ActionComboBox.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_ModalDialogs.h"
#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteFile.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Color/CM_Tint.h"
#include "Service/Color/Commands/CUI_ColorCommands.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <list>
#include <memory>

namespace colour_dlg {

// Stands for "no colour" or "no palette". It differs from the id 0 that is put into
// m_shownPaletteId to have the colour list filled again.
const CM_ColorId_t kInvalidId{std::int64_t(-1)};

CAnimationSetObj* Project()
{
    return CAnimationSetObj::s_pAS;
}

// Styles are chosen per scene, so this id goes into colour lookups and undo commands. Without a
// project or a current scene it is AS_NoDopeSheetId.
AS_DopeSheetId CurrentScene()
{
    CDopeSheetObj* scene = Project() ? Project()->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetId() : AS_NoDopeSheetId;
}

GUT_Action* NamedAction(const char* id)
{
    GUT_AppServices* app = GUT_AppServices::Get();
    UI_Accelerators* table = app ? app->GetAccelerators() : nullptr;
    return table ? table->GetAction(QString::fromLatin1(id)) : nullptr;
}

// Ids for which no action is found are left out, so the result can be shorter than the argument
// and its positions need not match.
std::list<GUT_Action*> NamedActions(std::initializer_list<const char*> ids)
{
    std::list<GUT_Action*> actions;
    for (const char* id : ids)
        if (GUT_Action* action = NamedAction(id))
            actions.push_back(action);
    return actions;
}

void AddActions(QMenu* menu, std::initializer_list<const char*> ids)
{
    for (const char* id : ids) {
        // An empty id asks for a separator.
        if (!*id) {
            menu->addSeparator();
            continue;
        }
        if (GUT_Action* action = NamedAction(id))
            action->addTo(menu);
    }
}

// Gives write access to a colour that the model hands out as const, so edits through the result
// change the palette's own object. Null and textures both give null, which lets callers use one
// test for "not an editable colour".
CM_Color* AsColour(CM_BaseColorObj const* colour)
{
    return colour && colour->GetKindOfColor() == CM_BaseColorObj::eColor
               ? const_cast<CM_Color*>(static_cast<CM_Color const*>(colour))
               : nullptr;
}

bool IsTexture(CM_BaseColorObj const* colour)
{
    return colour && colour->GetKindOfColor() == CM_BaseColorObj::eTexture;
}

UT_String Tr(const char* text)
{
    return UT_String(CUI_ColorDlg::tr(text));
}

// Asks for a name until it is valid or the user cancels; `accept` answers
// the warning to show for a name, or an empty text for a good one.
bool AskForName(QWidget* parent, const UT_String& title, const UT_String& label, UT_String& name,
                const std::function<UT_String(const UT_String&)>& problem)
{
    // `name` is both the suggestion and the result, so a refused text is still there when the
    // question is asked again. Only cancelling or an empty warning ends the loop.
    for (;;) {
        if (!GUT_ModalDialogs::AskForOneString(parent, title, label, name, nullptr))
            return false;
        const UT_String warning = problem(name);
        if (warning.empty())
            return true;
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(), warning);
    }
}

} // namespace colour_dlg

using namespace colour_dlg;

// The form and object name are fixed whatever `name` says. Child widgets are not looked up here
// but in FinishCreate.
CUI_ColorDlg::CUI_ColorDlg(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, "CUI_ColorDlgForm")
{
    Q_UNUSED(name);
    setObjectName(QStringLiteral("CUI_ColorDlgForm"));
    GUT_ActionTargetList::RegisterTarget(this);
}

// Everything that holds a pointer to this panel has to let go of it here. The picker is cleared
// only if this panel is still its listener, so that a listener set later by someone else stays.
// Existing() is used so that closing the panel does not create a picker.
CUI_ColorDlg::~CUI_ColorDlg()
{
    GUT_ActionTargetList::UnregisterTarget(this);
    Detach();
    if (CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing(); picker && picker->GetListener() == this)
        picker->SetListener(nullptr, false);
}

void CUI_ColorDlg::RegisterWidget()
{
    CUI_ColorListBox::RegisterWidget();
    UI_WidgetFactory::RegisterCreator(QStringLiteral("CUI_ColorDlg"), [](QWidget* parent, const QString& name) {
        return new CUI_ColorDlg(parent, name.toUtf8().constData());
    });
}

// Looks up the form's children, connects them and builds the menu. A child the form lacks leaves a
// null pointer, which is why the other methods test these members before use.
void CUI_ColorDlg::FinishCreate()
{
    m_paletteChooser = findChild<GUT_ActionComboBox*>(QStringLiteral("paletteNameList"));
    m_styleChooser = findChild<GUT_ActionComboBox*>(QStringLiteral("paletteStyleList"));
    // QComboBox emits activated only for a choice made by the user, so filling the chooser or
    // setting its row from code does not come back as a palette change.
    if (m_paletteChooser)
        connect(m_paletteChooser, QOverload<int>::of(&QComboBox::activated), this,
                &CUI_ColorDlg::OnSelchangePaletteName);
    if (m_styleChooser)
        connect(m_styleChooser, QOverload<int>::of(&QComboBox::activated), this,
                &CUI_ColorDlg::OnSelchangePaletteTypeName);

    const unsigned button = palette().color(QPalette::Button).rgba();
    m_contextButton = findChild<QToolButton*>(QStringLiteral("contextMenuButton"));
    m_menu = new QMenu(this);
    QMenu* palettes = m_menu->addMenu(tr("&Palette"));
    AddActions(palettes,
               {"addPalette", "copyPalette", "renamePalette", "deletePalette", "exportPalette", "importPalette"});
    QMenu* styles = m_menu->addMenu(tr("&Style"));
    AddActions(styles, {"cloneStyle", "renameStyle", "deleteStyle", "", "tintPalette", "tintBlendPalette"});
    QMenu* colours = m_menu->addMenu(tr("&Colour..."));
    AddActions(colours, {"addColor", "editColor", "removeColor", "addTexture"});
    m_menu->addSeparator();
    AddActions(m_menu, {"colorShowHideNames", "showFavoriteColors"});
    if (m_contextButton) {
        m_contextButton->setIcon(RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String("icons/context.png"), button));
        m_contextButton->setMenu(m_menu);
        m_contextButton->setPopupMode(QToolButton::InstantPopup);
        connect(m_contextButton, &QAbstractButton::clicked, this, &CUI_ColorDlg::OnShowContextMenu);
    }
    // `kept` is the address of the member that remembers the button. It is null for the picker
    // button, which is never enabled or disabled later on.
    const struct
    {
        const char* name;
        const char* icon;
        void (CUI_ColorDlg::*slot)();
        QAbstractButton** kept;
    } buttons[] = {
        {"showColorPickerButton", "icons/Show_Picker.png", &CUI_ColorDlg::OnShowColorPicker, nullptr},
        {"addColorButton", "icons/add.png", &CUI_ColorDlg::OnAddColor, &m_addButton},
        {"removeColorButton", "icons/delete.png", &CUI_ColorDlg::OnRemoveColor, &m_removeButton},
    };
    for (const auto& b : buttons) {
        auto* found = findChild<QAbstractButton*>(QString::fromLatin1(b.name));
        if (!found)
            continue;
        found->setIcon(RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String(b.icon), button));
        connect(found, &QAbstractButton::clicked, this, b.slot);
        if (b.kept)
            *b.kept = found;
    }
    m_showNamesButton = findChild<QAbstractButton*>(QStringLiteral("showHideColorText"));
    if (m_showNamesButton) {
        m_showNamesButton->setIcon(RM_GuiResource::RM_LoadFadeToggleWhiteIconSet(
            UT_String("icons/hide_color_text.png"), UT_String("icons/show_color_text.png"), button));
        connect(m_showNamesButton, &QAbstractButton::clicked, this, &CUI_ColorDlg::OnShowHideColorName);
    }

    m_colors = findChild<CUI_ColorListBox*>(QStringLiteral("colorListBox"));
    if (m_colors) {
        // Selection changes and presses are both connected, because pressing the row already
        // selected changes no selection but must still make its colour the pen's.
        connect(m_colors, &CUI_ColorListBox::colorDoubleClicked, this, &CUI_ColorDlg::OnShowColorPicker);
        connect(m_colors, &QListWidget::itemSelectionChanged, this, &CUI_ColorDlg::OnSelChange);
        connect(m_colors, &QListWidget::itemPressed, this, &CUI_ColorDlg::OnColorClicked);
    }
    UI_DialogController::CorrectCustomFont(this);
    // The panel stays disabled until SetWorkingDoc gets a document with an animation set.
    setEnabled(false);
}

// ---- attaching -------------------------------------------------------------

void CUI_ColorDlg::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    // No document and a document without an animation set are treated alike: the panel detaches
    // and is disabled.
    CAnimationSetObj* set = doc ? doc->GetAnimationSet() : nullptr;
    if (!set) {
        Detach();
        setEnabled(false);
        return;
    }
    // The flag keeps the panel from being added twice when documents are set one after another
    // without a Detach between them.
    if (!m_observingPens) {
        GR_GlobalPenStyleObservable.AddObserver(this);
        m_observingPens = true;
    }
    // The undo manager is set before the palettes, since InitNewPalettes may return early and the
    // panel must still register its commands with this document.
    m_undo = set->GetUndoRedoManager();
    if (m_colors)
        m_colors->SetUndoManager(m_undo);
    setEnabled(true);
    InitNewPalettes(set->GetCurrentPaletteList());
}

// Can be called again without harm, since the flag and the null pointers skip what is already
// undone. The colour list is unloaded while the palette list is still attached. The chosen ids are
// left as they are; with m_list null, CurrentPalette answers null.
void CUI_ColorDlg::Detach()
{
    if (m_colors) {
        m_colors->UnloadColor();
        m_colors->SetUndoManager(nullptr);
    }
    if (m_observingPens) {
        GR_GlobalPenStyleObservable.RemoveObserver(this);
        m_observingPens = false;
    }
    if (m_list)
        m_list->RemoveObserver(this);
    m_list = nullptr;
    m_undo = nullptr;
}

void CUI_ColorDlg::InitNewPalettes(CM_PaletteList* list)
{
    // Returning for the same list keeps the user's current palette and colour.
    if (list == m_list)
        return;
    // A list without a visible palette is not attached; the panel goes on
    // showing and following the palettes it has, so their undo still
    // reaches it.
    if (!list || list->GetNumberOfVisiblePalettes() == 0)
        return;
    // The list being left remembers its palette, and the lines below read that value when it is
    // attached again. The chooser's item data is stored rather than its row, because hidden
    // palettes have no row.
    if (m_list) {
        m_list->RemoveObserver(this);
        const int chosen = m_paletteChooser ? m_paletteChooser->currentData().toInt() : -1;
        m_list->SetCurrentPalette(chosen);
    }
    m_list = list;
    m_list->AddObserver(this);
    // A negative current palette is taken as index 0. If the palette found is missing or hidden,
    // the next visible one from that index is used.
    CM_Palette* current = m_list->GetPalette(unsigned(std::max(m_list->GetCurrentPalette(), 0)));
    if (!current || current->IsHidden())
        current = m_list->GetNextVisiblePalette(std::max(m_list->GetCurrentPalette(), 0));
    m_paletteId = current ? CM_ColorId_t(current->GetId()) : kInvalidId;
    // Zero marks the colour list as out of date for the comparison in UpdatePalette.
    m_shownPaletteId = CM_ColorId_t(std::int64_t(0));
    if (m_colors)
        m_colors->SetPalette(m_list, m_paletteId);
    UpdatePalette();
    UpdateType();
    // The colour has to be chosen before the next calls: SetCurSel selects the row of m_colorId,
    // BroadcastPenColour writes that id into the pen, and NotifyPicker looks it up.
    SetFirstPaletteColor();
    SetCurSel(false);
    BroadcastPenColour(false);
    NotifyPicker();
    OnUpdateButtonUI();
}

// ---- what the panel shows ---------------------------------------------------

CM_Palette* CUI_ColorDlg::CurrentPalette() const
{
    return m_list ? m_list->GetPalette(m_paletteId) : nullptr;
}

// Hidden palettes count too, so this can be true while the chooser has no palette to offer.
bool CUI_ColorDlg::HasPalettes() const
{
    return m_list && m_list->GetPaletteCount() > 0;
}

// Rebuilds the palette chooser from the list and refills the colour list if another palette is now
// chosen. Signals are blocked so that clearing and filling the chooser is not reported as a
// change. Without a current palette both are emptied.
void CUI_ColorDlg::UpdatePalette()
{
    if (!m_paletteChooser)
        return;
    const QSignalBlocker quiet(m_paletteChooser);
    m_paletteChooser->clear();
    CM_Palette* current = CurrentPalette();
    std::list<QString> names;
    std::vector<int> indexes;
    if (!current) {
        if (m_colors)
            m_colors->UnloadColor();
    } else {
        // Hidden palettes are skipped, so a chooser row is not a list index and the index is kept
        // beside it. With palettes 0, 1 and 2 and palette 1 hidden, rows 0 and 1 carry the indexes
        // 0 and 2.
        for (unsigned i = 0; i < m_list->GetPaletteCount(); ++i)
            if (CM_Palette* palette = m_list->GetPalette(i); palette && !palette->IsHidden()) {
                names.push_back(palette->GetName().ToQString());
                indexes.push_back(int(i));
            }
        m_paletteChooser->SetItemsList(names);
        // The colour list is filled again only when the palette differs from the one shown.
        // Callers that changed the colours of the same palette first set m_shownPaletteId to zero.
        if (!(m_paletteId == m_shownPaletteId) && m_colors)
            m_colors->SetPalette(m_list, m_paletteId);
    }
    m_shownPaletteId = m_paletteId;
    m_paletteChooser->SetActionsList(NamedActions({"addPalette", "copyPalette", "renamePalette", "deletePalette"}));
    // Relies on the palettes taking the first rows, ahead of the actions. Rows after them get no
    // index here.
    for (std::size_t i = 0; i < indexes.size(); ++i)
        m_paletteChooser->setItemData(int(i), indexes[i], Qt::UserRole);
    // The row is found by exact, case-sensitive name; -1 leaves nothing selected.
    m_paletteChooser->setCurrentIndex(current ? m_paletteChooser->findText(current->GetName().ToQString(),
                                                                           Qt::MatchExactly | Qt::MatchCaseSensitive)
                                              : -1);
}

// Fills the style chooser for the current palette. A hidden palette leaves the chooser untouched,
// while no palette at all leaves it empty.
void CUI_ColorDlg::UpdateType()
{
    if (!m_styleChooser)
        return;
    CM_Palette* current = CurrentPalette();
    if (HasPalettes() && current && current->IsHidden())
        return;
    const QSignalBlocker quiet(m_styleChooser);
    m_styleChooser->clear();
    if (!current)
        return;
    std::list<QString> names;
    for (const CM_PaletteType& style : current->GetTypes())
        names.push_back(style.m_name.ToQString());
    m_styleChooser->SetItemsList(names);
    m_styleChooser->SetActionsList(
        NamedActions({"cloneStyle", "renameStyle", "deleteStyle", "tintPalette", "tintBlendPalette"}));
    // The row selected is the style the current scene uses for this palette, so it can change with
    // the scene although the palette stays the same.
    const CM_StyleId used = m_list->GetPaletteStyleFor(CurrentScene(), m_paletteId);
    m_styleChooser->setCurrentIndex(int(current->GetStyleNdx(used)));
}

// Corrections are passed over, as they belong to other colours through their correction tables. A
// palette with nothing else, or no palette, leaves m_colorId invalid.
void CUI_ColorDlg::SetFirstPaletteColor()
{
    m_colorId = kInvalidId;
    if (CM_Palette* palette = CurrentPalette())
        for (CM_BaseColorObj const* colour : palette->GetColorList())
            if (colour && !colour->IsCorrection()) {
                m_colorId = colour->GetColorId();
                return;
            }
}

// Makes the rest of the panel follow m_colorId, which callers set first. With raiseTab it also
// brings the nearest enclosing tab widget to this panel.
void CUI_ColorDlg::SetCurSel(bool raiseTab)
{
    if (raiseTab)
        for (QWidget* up = parentWidget(); up; up = up->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(up)) {
                tabs->setCurrentIndex(tabs->indexOf(this));
                break;
            }
    CM_Palette* palette = nullptr;
    int position = -1;
    // The search covers the whole list, not just the current palette, so m_paletteId moves to
    // wherever the colour lives. A colour that is not found leaves palette and row alone.
    if (!m_list || !m_list->WhereIsColor(m_colorId, palette, position) || !palette)
        return;
    m_paletteId = CM_ColorId_t(palette->GetId());
    if (!m_colors || palette->IsHidden())
        return;
    // Without the blocker, selecting the row would run OnSelChange and treat a change made by code
    // as a user's choice.
    const QSignalBlocker quiet(m_colors);
    int row = m_colors->GetIndex(m_colorId);
    // A missing colour is added only if the box shows this same palette of this same list.
    // Otherwise the row would land among the colours of another palette.
    if (row < 0 && m_colors->GetPaletteList() == m_list && m_shownPaletteId == m_paletteId)
        row = m_colors->Add(palette->GetColor(m_colorId));
    if (row < 0)
        return;
    m_colors->setCurrentRow(row);
    if (QListWidgetItem* item = m_colors->item(row))
        item->setSelected(true);
}

void CUI_ColorDlg::OnUpdateButtonUI()
{
    if (m_addButton)
        m_addButton->setEnabled(HasPalettes());
    // The last colour cannot be removed, so a palette with one row disables the button.
    // OnRemoveColor and OnUpdateRemoveColor test the same condition.
    if (m_removeButton)
        m_removeButton->setEnabled(m_colors && m_colors->currentRow() >= 0 && m_colors->GetNumItems() >= 2);
}

// ---- broadcasts --------------------------------------------------------------

void CUI_ColorDlg::BroadcastPenColour(bool apply)
{
    // Writes m_colorId into the shared pen style and then tells its observers, so PenColour
    // answers the new colour from here on. `apply` is true when the user clicks or adds a colour,
    // and false when the panel merely follows a palette or undo change.
    CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle;
    if (!pen)
        return;
    pen->m_colorId = m_colorId;
    OB_PenStyleUpdateData data;
    data.m_kind = 2;
    data.m_apply[0] = apply;
    data.m_apply[1] = data.m_apply[2] = data.m_apply[3] = true;
    data.m_status = OB_PenStyleUpdateData::eNoStatus;
    data.m_selectInList = true;
    GR_GlobalPenStyleObservable.UpdateAllObserver(this, data);
}

// Announces that the look of a colour changed, as opposed to which colour the pen uses.
void CUI_ColorDlg::BroadcastColourEdit(CM_ColorId_t const& colour)
{
    CM_ColorUpdateData data{colour};
    CM_GlobalColorEditorObservable.UpdateAllObserver(nullptr, data);
}

namespace colour_dlg {

CM_ColorId_t PenColour()
{
    // Reads the pen's colour, which can differ from m_colorId until BroadcastPenColour has run.
    // Without a current pen style the id is invalid.
    CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle;
    return pen ? CM_ColorId_t(pen->m_colorId) : kInvalidId;
}

} // namespace colour_dlg

using namespace colour_dlg;

// ---- the picker --------------------------------------------------------------

void CUI_ColorDlg::NotifyPicker()
{
    // No picker yet: there is nobody to tell, and making one costs a window.
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing();
    if (!picker || !m_list || m_colorId == kInvalidId)
        return;
    // The lookup takes the scene because the style decides which version of the colour the picker
    // shows. Textures give no CM_Color, so the picker keeps what it had.
    const CM_StylizedColor found = m_list->GetColor(CurrentScene(), m_colorId);
    CM_Color* colour = AsColour(found.GetBaseColorObj());
    if (!colour)
        return;
    picker->SetListener(this, CM_SingleVersionColor(*colour, found.GetStyleId()), true);
    // Remembered so that OnColorPickerChange knows whether to take one colour or the whole
    // gradient.
    m_gradientMode = colour->GetColorType() != CM_Color::eSolid;
}

// Works on the pen's colour rather than on m_colorId. A texture goes to its own dialog instead,
// and unlike NotifyPicker this creates the picker if there is none yet.
void CUI_ColorDlg::OnShowColorPicker()
{
    if (!m_list)
        return;
    const CM_StylizedColor found = m_list->GetColor(CurrentScene(), PenColour());
    // Opening the picker starts a new edit, so the first change made in it registers an undo step.
    m_editPending = true;
    if (IsTexture(found.GetBaseColorObj())) {
        OnShowTextureEdit();
        return;
    }
    CM_Color* colour = AsColour(found.GetBaseColorObj());
    if (!colour)
        return;
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    picker->SetListener(this, CM_SingleVersionColor(*colour, found.GetStyleId()), true);
    m_gradientMode = colour->GetColorType() != CM_Color::eSolid;
    picker->Show();
}

// Joins a run of picker changes into one undo step. The first change registers the command and
// clears m_editPending, so if dragging sends ten changes, the other nine register nothing. Callers
// run this before they touch the colour, as the command has to be made from its old state. If the
// colour cannot be found the flag stays set for the next try.
void CUI_ColorDlg::RegisterPendingEdit()
{
    if (!m_editPending || !m_list)
        return;
    const CM_StylizedColor found = m_list->GetColor(CurrentScene(), m_colorId);
    CM_Palette* palette = nullptr;
    int position = -1;
    if (!found.GetBaseColorObj() || !m_list->WhereIsColor(m_colorId, palette, position) || !palette)
        return;
    Register(new CUI_EditColorCommand(m_list, CM_ColorId_t(palette->GetId()), found, CurrentScene()),
             tr("Edit Colour"));
    m_editPending = false;
}

// Applies a change from the picker to the selected colour, only in the style that the current
// scene uses.
void CUI_ColorDlg::OnColorPickerChange(const CM_SingleVersionColor& picked)
{
    if (!m_list)
        return;
    const CM_StylizedColor found = m_list->GetColor(CurrentScene(), m_colorId);
    CM_Color* colour = AsColour(found.GetBaseColorObj());
    if (!colour)
        return;
    RegisterPendingEdit();
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing();
    // In gradient mode `picked` is not enough, so the type and the whole gradient are fetched from
    // the picker. The name comes from `picked` either way.
    if (m_gradientMode && picker) {
        colour->ChangeColorType(picker->GetColorType());
        const CM_SingleVersionColor& gradient = picker->GetGradient();
        colour->ModifyColor(found.GetStyleId(), gradient.GetStyle(), gradient.GetColor());
    } else {
        colour->ModifyColor(found.GetStyleId(), picked.GetStyle(), picked.GetColor());
    }
    colour->SetName(picked.GetColor().GetName());
    if (m_colors)
        m_colors->viewport()->update();
    BroadcastColourEdit(m_colorId);
}

void CUI_ColorDlg::OnColorTypeChange(bool gradient)
{
    // Set before the tests below, so the mode follows the picker even when no colour can be
    // changed.
    m_gradientMode = gradient;
    if (!m_list)
        return;
    const CM_StylizedColor found = m_list->GetColor(CurrentScene(), m_colorId);
    CM_Color* colour = AsColour(found.GetBaseColorObj());
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing();
    if (!colour || !picker)
        return;
    RegisterPendingEdit();
    colour->ChangeColorType(gradient ? picker->GetColorType() : CM_Color::eSolid);
    if (gradient) {
        const CM_SingleVersionColor& from = picker->GetGradient();
        colour->ModifyColor(found.GetStyleId(), from.GetStyle(), from.GetColor());
    } else {
        // Turning solid keeps only the colour of the marker selected in the picker. Clear comes
        // first, or the old markers would remain: a gradient of three markers with the red one
        // selected becomes a single red marker at 0.0.
        CM_GradientData marker;
        picker->GetSelectedGradientData(marker);
        colour->Clear(found.GetStyleId());
        colour->AddColorMarker(found.GetStyleId(), CM_GradientData(0.0, marker.m_color));
    }
    if (m_colors)
        m_colors->viewport()->update();
    BroadcastColourEdit(m_colorId);
}

// ---- choosing in the list ---------------------------------------------------------

void CUI_ColorDlg::OnSelChange()
{
    // The work is put off to the event loop with a zero timer. One click can both press a row and
    // change the selection, which starts two timers: the first call of OnItemActivated clears both
    // flags, and the second finds them clear and returns.
    m_selectionChanged = true;
    QTimer::singleShot(0, this, &CUI_ColorDlg::OnItemActivated);
}

void CUI_ColorDlg::OnColorClicked()
{
    m_clicked = true;
    QTimer::singleShot(0, this, &CUI_ColorDlg::OnItemActivated);
}

// Makes the clicked colour the current one and hands it to the pen, this time with `apply` true.
void CUI_ColorDlg::OnItemActivated()
{
    if (!m_clicked && !m_selectionChanged)
        return;
    m_clicked = m_selectionChanged = false;
    if (!m_colors || m_colors->currentRow() < 0)
        return;
    m_colorId = m_colors->GetCurrentColorID();
    SetCurSel(true);
    NotifyPicker();
    BroadcastPenColour(true);
    // The next picker change belongs to a newly chosen colour and needs an undo step of its own.
    m_editPending = true;
}

void CUI_ColorDlg::OnSelchangePaletteName(int i_sel)
{
    m_editPending = true;
    if (!m_list || !m_paletteChooser)
        return;
    // The row's item data gives the palette's index in the list. A row without an index, or an
    // index without a palette, changes nothing.
    const QVariant index = m_paletteChooser->itemData(i_sel, Qt::UserRole);
    CM_Palette* chosen = index.isValid() ? m_list->GetPalette(unsigned(index.toInt())) : nullptr;
    if (!chosen)
        return;
    m_paletteId = CM_ColorId_t(chosen->GetId());
    // Choosing the palette already shown skips the refill and keeps the selected colour.
    if (!(m_paletteId == m_shownPaletteId)) {
        UpdatePalette();
        SetFirstPaletteColor();
    }
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    BroadcastPenColour(false);
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnShowHideColorName()
{
    if (m_colors)
        m_colors->ShowText(!m_colors->IsShowingText());
    if (m_showNamesButton) {
        m_showNamesButton->setCheckable(true);
        // The button is checked while the names are hidden, the reverse of the command's check
        // mark in OnUpdateShowHideColorName.
        m_showNamesButton->setChecked(m_colors && !m_colors->IsShowingText());
    }
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnUpdateShowHideColorName(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(true);
    cmdUI->SetCheck(m_colors && m_colors->IsShowingText(), true);
}

void CUI_ColorDlg::OnShowContextMenu()
{
    if (m_menu)
        m_menu->popup(QCursor::pos());
}

void CUI_ColorDlg::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_menu)
        m_menu->popup(event->globalPos());
}

// ---- following the model --------------------------------------------------------

void CUI_ColorDlg::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    // Reacts to two events only: the current scene is changing, or a scene was deleted.
    // InitNewPalettes does nothing if the new scene has the same list, so the style chooser,
    // selection and picker are refreshed below in any case, because the style can differ between
    // scenes.
    GUT_PropertyPanel::OnUpdateDopeSheetObj(data);
    using D = AS_DopeSheetUpdateData;
    const bool switching = data.subject == D::eSceneSubject && data.kind == D::eCurrentSceneChanging;
    if (switching && data.scene)
        InitNewPalettes(data.scene->GetPalList());
    if (!switching && data.kind != D::eSceneDeleted)
        return;
    if (m_colors)
        m_colors->viewport()->update();
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    BroadcastColourEdit(PenColour());
    OnUpdateButtonUI();
}

// Follows a pen colour chosen elsewhere. It does not call BroadcastPenColour, since the pen
// already holds the colour and sending it out again would answer one update with another.
void CUI_ColorDlg::OnUpdatePenstyleEditor(const OB_PenStyleUpdateData& data)
{
    if ((data.m_kind != 2 && data.m_kind != 3) || !m_list)
        return;
    const CM_ColorId_t colour = PenColour();
    CM_Palette* palette = nullptr;
    int position = -1;
    // A colour in a hidden palette is ignored and the panel keeps its choice. A colour found in no
    // palette still becomes m_colorId, but SetCurSel then selects no row.
    if (m_list->WhereIsColor(colour, palette, position) && palette) {
        if (palette->IsHidden())
            return;
        m_paletteId = CM_ColorId_t(palette->GetId());
    }
    m_colorId = colour;
    UpdatePalette();
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    m_editPending = true;
}

// Brings the panel in line with a change of the palette list. Notices about a single colour go to
// the handlers below and end there; those about palettes choose m_paletteId and then share the
// full refresh at the end.
void CUI_ColorDlg::OnUpdatePaletteList(const CM_PaletteListData& data)
{
    using N = CM_PaletteListData;
    // The same palette may now hold other colours, so the next UpdatePalette must fill the list
    // even if the id is unchanged.
    m_shownPaletteId = CM_ColorId_t(std::int64_t(0));
    const CM_ColorId_t remembered = m_paletteId;
    switch (data.m_kind) {
    case N::eColorMoved:
        DroppedFromUndo(data.m_position, data.m_paletteId);
        return;
    case N::eColorRenamed:
        RenameColorFromUndo(data.m_paletteId, data.m_colorId);
        return;
    case N::eColorModified:
        EditColorFromUndo(data.m_paletteId, data.m_colorId);
        return;
    case N::eColorRemoved:
        RemoveColorFromUndo(data.m_paletteId, data.m_colorId);
        return;
    case N::eCorrectionRemoved:
        RemoveCorrectionColorFromUndo(data.m_paletteId, data.m_colorId);
        return;
    // The colour list lets go of its colours while the palette still exists. The refresh waits for
    // ePaletteRemoved.
    case N::ePaletteRemoving:
        if (m_colors)
            m_colors->UnloadColor();
        return;
    case N::ePaletteRemoved:
        if (m_colors)
            m_colors->UnloadColor();
        // The choice moves only if the palette shown is the one that went. The search starts one
        // past the last index; if it finds none, the old id stays.
        if (data.m_paletteId == m_paletteId && m_list)
            if (CM_Palette* last = m_list->GetNextVisiblePalette(int(m_list->GetPaletteCount())))
                m_paletteId = CM_ColorId_t(last->GetId());
        break;
    case N::ePaletteRestored:
        break;
    // Kinds numbered up to ePaletteTinted bring their palette into view. Later kinds refresh the
    // palette already chosen.
    default:
        if (int(data.m_kind) <= int(N::ePaletteTinted))
            m_paletteId = data.m_paletteId;
        break;
    }
    CM_Palette* current = CurrentPalette();
    // The panel does not switch to a hidden palette, so the earlier choice is put back and nothing
    // is redrawn.
    if (current && current->IsHidden()) {
        m_paletteId = remembered;
        return;
    }
    UpdatePalette();
    UpdateType();
    SetFirstPaletteColor();
    SetCurSel(true);
    NotifyPicker();
    BroadcastPenColour(false);
    BroadcastColourEdit(PenColour());
    OnUpdateButtonUI();
}

// ---- undo hooks ------------------------------------------------------------------

void CUI_ColorDlg::DroppedFromUndo(int row, CM_ColorId_t const& paletteId)
{
    // A moved colour is known here only by its new row. The colour list therefore has to be
    // refilled in the new order, which the zero id forces, before GetColorID(row) can give the
    // right colour.
    CM_Palette* palette = m_list ? m_list->GetPalette(paletteId) : nullptr;
    if (!palette || palette->IsHidden())
        return;
    m_paletteId = paletteId;
    m_shownPaletteId = CM_ColorId_t(std::int64_t(0));
    UpdatePalette();
    if (m_colors)
        m_colorId = m_colors->GetColorID(row);
    SetCurSel(true);
    NotifyPicker();
    BroadcastPenColour(false);
}

// The palette is looked up from the colour itself, and `paletteId` is not used. A colour that is
// gone or lies in a hidden palette is skipped.
void CUI_ColorDlg::RenameColorFromUndo(CM_ColorId_t const& paletteId, CM_ColorId_t const& colour)
{
    CM_Palette* palette = nullptr;
    int position = -1;
    if (!m_list || !m_list->WhereIsColor(colour, palette, position) || !palette || palette->IsHidden())
        return;
    Q_UNUSED(paletteId);
    m_colorId = colour;
    m_paletteId = CM_ColorId_t(palette->GetId());
    UpdatePalette();
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    BroadcastPenColour(false);
    if (m_colors)
        m_colors->viewport()->update();
}

void CUI_ColorDlg::EditColorFromUndo(CM_ColorId_t const& paletteId, CM_ColorId_t const& colour)
{
    CM_Palette* palette = m_list ? m_list->GetPalette(paletteId) : nullptr;
    if (!palette || palette->IsHidden())
        return;
    m_paletteId = paletteId;
    m_colorId = colour;
    UpdatePalette();
    SetCurSel(true);
    NotifyPicker();
    BroadcastPenColour(false);
    BroadcastColourEdit(colour);
    // The undone edit is finished, so the next picker change must register its own step.
    m_editPending = true;
}

void CUI_ColorDlg::RemoveColorFromUndo(CM_ColorId_t const& paletteId, CM_ColorId_t const& colour)
{
    CM_Palette* palette = m_list ? m_list->GetPalette(paletteId) : nullptr;
    if (!palette)
        return;
    // A palette hidden meanwhile still loses the colour, or redo would put
    // a second colour with the same id into it; only the display is skipped.
    if (palette->IsHidden()) {
        if (palette->GetColor(colour))
            palette->RemoveColor(colour);
        return;
    }
    // Read before BroadcastPenColour replaces the pen's colour, so that the end of the method can
    // still announce a change for the old one.
    const CM_ColorId_t previousPen = PenColour();
    m_paletteId = paletteId;
    m_colorId = colour;
    // The row must be asked for before UnloadColor empties the list. The list is unloaded before
    // the removal so that it does not show a colour that is gone.
    int row = m_colors ? m_colors->GetIndex(colour) : -1;
    if (m_colors)
        m_colors->UnloadColor();
    // The colour may already be out of the palette, depending on who sent the notice.
    if (palette->GetColor(colour))
        palette->RemoveColor(colour);
    m_shownPaletteId = CM_ColorId_t(std::int64_t(0));
    UpdatePalette();
    if (m_colors) {
        // Selects the colour that moved up into the freed row, or the new last one: with row 4
        // removed from five colours, four remain and row 3 is taken.
        if (row >= m_colors->GetNumItems())
            row = m_colors->GetNumItems() - 1;
        m_colorId = m_colors->GetColorID(row);
    }
    SetCurSel(true);
    NotifyPicker();
    BroadcastColourEdit(previousPen);
    BroadcastPenColour(false);
    OnUpdateButtonUI();
}

void CUI_ColorDlg::RemoveCorrectionColorFromUndo(CM_ColorId_t const& paletteId, CM_ColorId_t const& colour)
{
    CM_Palette* palette = m_list ? m_list->GetPalette(paletteId) : nullptr;
    if (palette && palette->GetColor(colour)) {
        // Colours refer to corrections by id, so the entry is taken out of their tables before the
        // correction goes; otherwise a table would keep an id that no longer leads to a colour.
        for (CM_BaseColorObj* other : palette->GetColorList())
            if (CM_Color* corrected = AsColour(other)) {
                auto& table = corrected->GetCorrectionTable();
                for (auto it = table.begin(); it != table.end(); ++it)
                    if (it->second == colour) {
                        // erase invalidates the iterator, so the loop must stop here. At most one
                        // entry per colour is removed.
                        table.erase(it);
                        break;
                    }
            }
        palette->RemoveColor(colour);
    }
    BroadcastPenColour(false);
}

// ---- operations: palettes ---------------------------------------------------------

void CUI_ColorDlg::Register(UT_Command* reverse, const QString& label)
{
    // Takes over the command in every case: it goes to the undo manager, or is deleted if there is
    // none. Callers can pass a new command and forget it; null is allowed too.
    if (m_undo && reverse)
        m_undo->AddUndo(reverse, UT_String(label));
    else
        delete reverse;
}

// Creates the palette under a generated unique name, then lets the user rename it.
void CUI_ColorDlg::OnAddPalette()
{
    if (!m_list)
        return;
    const UT_String name = m_list->GetUniqueName(UT_FormatMessage(Tr("New %1$d"), m_paletteCounter));
    CM_Palette* palette = m_list->CreateNewPalette(name, Tr("Default"));
    if (!palette)
        return;
    m_paletteId = CM_ColorId_t(palette->GetId());
    const CM_StyleId style = palette->GetCurrentStyleId();
    // The palette starts with one opaque black colour, so there is something to select and to give
    // to the pen.
    auto* colour = new CM_Color(style, Tr("Default"), CM_Color::eSolid, -1, false);
    colour->SetDeformable(true);
    colour->AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(0, 0, 0, 255)));
    palette->AddColor(colour);
    m_colorId = colour->GetColorId();
    UpdatePalette();
    SetCurSel(true);
    ++m_paletteCounter;
    // The reverse command needs the id of the new palette, so it can only be made after the
    // creation.
    Register(new CUI_RemovePaletteCommand(m_list, m_paletteId, false, CurrentScene()), tr("Add Palette"));
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    BroadcastPenColour(false);
    OnUpdateButtonUI();
    // Cancelling the question keeps the palette under its generated name. Accepting it registers
    // the renaming as a second undo step.
    OnRenamePalette(true);
}

void CUI_ColorDlg::OnDuplicatePalette()
{
    CM_Palette* source = CurrentPalette();
    if (!source)
        return;
    CM_Palette* copy = m_list->CreateCopy(source);
    m_paletteId = CM_ColorId_t(copy->GetId());
    // The choice has to move to the copy's own first colour. With the old m_colorId, SetCurSel
    // would find the colour in the source palette and switch back to it.
    SetFirstPaletteColor();
    UpdatePalette();
    ++m_paletteCounter;
    Register(new CUI_RemovePaletteCommand(m_list, m_paletteId, false, CurrentScene()), tr("Duplicate Palette"));
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    BroadcastPenColour(false);
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnRenamePalette(bool bNewPalette)
{
    CM_Palette* palette = CurrentPalette();
    if (!palette)
        return;
    const UT_String present = palette->GetName();
    UT_String name = present;
    const bool accepted = AskForName(window(), bNewPalette ? Tr("New Palette") : Tr("Rename Palette"),
                                     Tr("Palette Name:"), name, [&](const UT_String& typed) {
                                         if (typed.empty())
                                             return Tr("The name cannot be empty.\n[E1051]");
                                         // The palette being named is itself in the list. A new
                                         // palette may therefore keep its suggested name, say "New
                                         // 4", while a plain rename to the present name is refused
                                         // as a duplicate.
                                         if (m_list->DoesNameExist(typed) && !(bNewPalette && typed == present))
                                             return Tr("This name already exists.\n[E1052]");
                                         return UT_String();
                                     });
    if (!accepted)
        return;
    // Registered before SetName, while the palette still has its old name.
    Register(new CUI_RenamePaletteCommand(m_list, m_paletteId, CurrentScene()), tr("Rename Palette"));
    palette->SetName(name);
    UpdatePalette();
}

void CUI_ColorDlg::OnDeletePalette()
{
    // Two visible palettes are needed as well as two in total, so that one remains to be shown.
    if (!m_list || m_list->GetPaletteCount() < 2 || m_list->GetNumberOfVisiblePalettes() < 2)
        return;
    const int answer = UT_MessageBox(UT_MessageHandler::MessageType(2), UT_String(),
                                     Tr("Are you sure you want to delete this palette and all its styles?"),
                                     Tr("Yes"), Tr("No"));
    if (answer == 1 && CurrentPalette()) {
        // The command is made while the palette is still in the list, since afterwards its id
        // leads nowhere. The colour list is unloaded before the removal for the same reason as on
        // undo.
        Register(new CUI_AddPaletteCommand(m_list, m_paletteId, CurrentScene()), tr("Delete Palette"));
        if (m_colors)
            m_colors->UnloadColor();
        // Remembers the place so that a neighbour takes over. Deleting index 3 of four palettes
        // leaves three, so the position is cut to 2 and the search for a visible palette begins
        // there.
        int position = 0;
        for (unsigned i = 0; i < m_list->GetPaletteCount(); ++i)
            if (CM_ColorId_t(m_list->GetPalette(i)->GetId()) == m_paletteId)
                position = int(i);
        m_list->RemovePalette(m_paletteId);
        if (position >= int(m_list->GetPaletteCount()))
            position = int(m_list->GetPaletteCount()) - 1;
        CM_Palette* next = m_list->GetNextVisiblePalette(position);
        m_paletteId = next ? CM_ColorId_t(next->GetId()) : kInvalidId;
        SetFirstPaletteColor();
        UpdatePalette();
        BroadcastColourEdit(PenColour());
    }
    // This refresh also runs after "No", where it only shows the unchanged state again.
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    BroadcastPenColour(false);
    OnUpdateButtonUI();
}

// ---- operations: styles -----------------------------------------------------------

void CUI_ColorDlg::OnSelchangePaletteTypeName(int row)
{
    // The chooser lists actions as well as styles, so a row outside the styles is ignored.
    CM_Palette* palette = CurrentPalette();
    if (!palette || row < 0 || row >= int(palette->GetTypes().size()))
        return;
    // The command comes first, while the old style is still in force. SetCurrentType must precede
    // the next line, which reads the palette's current style and stores it as this scene's choice.
    Register(new CUI_TypeChangePaletteCommand(m_list, m_paletteId, CurrentScene()), tr("Style Change"));
    palette->SetCurrentType(unsigned(row));
    m_list->SetPaletteStyleFor(CurrentScene(), m_paletteId, palette->GetCurrentStyleId());
    if (m_colors)
        m_colors->viewport()->update();
    NotifyPicker();
    BroadcastColourEdit(PenColour());
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnDuplicateStyle()
{
    CM_Palette* palette = CurrentPalette();
    if (!palette)
        return;
    // The clone is taken to be the palette's current style afterwards: that id is stored for the
    // scene and is what UpdateType then selects.
    palette->Clone(UT_FormatMessage(Tr("Style %1$d"), m_styleCounter));
    ++m_styleCounter;
    m_list->SetPaletteStyleFor(CurrentScene(), m_paletteId, palette->GetCurrentStyleId());
    // The flag is true here and false where a whole palette was added, which tells the command
    // that only a style is to be removed.
    Register(new CUI_RemovePaletteCommand(m_list, m_paletteId, true, CurrentScene()), tr("Duplicate Style"));
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    BroadcastColourEdit(PenColour());
    OnUpdateButtonUI();
}

// Renames the palette's current style. Unlike the naming of a new palette, typing the unchanged
// name is refused, because the style itself already bears it.
void CUI_ColorDlg::OnRenameStyle()
{
    CM_Palette* palette = CurrentPalette();
    if (!palette)
        return;
    UT_String name = palette->GetStyleName(palette->GetCurrentStyleId());
    const bool accepted =
        AskForName(window(), Tr("Rename Style"), Tr("Style Name:"), name, [&](const UT_String& typed) {
            if (typed.empty())
                return Tr("The name cannot be empty.\n[E1049]");
            if (palette->DoesStyleExist(typed))
                return Tr("This name already exists.\n[E1050]");
            return UT_String();
        });
    if (!accepted)
        return;
    Register(new CUI_RenameFlavourCommand(m_list, m_paletteId, CurrentScene()), tr("Rename Style"));
    palette->SetStyleName(name);
    UpdateType();
}

void CUI_ColorDlg::OnDeleteStyle()
{
    CM_Palette* palette = CurrentPalette();
    // A palette must keep at least one style, as OnAddColor and OnAddTexture take the first one
    // without asking.
    if (!palette || palette->GetTypes().size() < 2 || !m_styleChooser)
        return;
    const int shown = m_styleChooser->currentIndex();
    if (shown < 0 || shown >= int(palette->GetTypes().size()))
        return;
    Register(new CUI_ClonePaletteCommand(m_list, m_paletteId, CurrentScene()), tr("Delete Style"));
    // The style removed is the one shown in the chooser. The command above is registered while
    // that style still exists.
    m_list->RemovePaletteClone(palette, palette->GetTypes()[std::size_t(shown)].m_styleId);
    if (m_colors)
        m_colors->viewport()->update();
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    BroadcastColourEdit(PenColour());
    OnUpdateButtonUI();
}

// ---- operations: colours ----------------------------------------------------------

void CUI_ColorDlg::OnAddColor()
{
    // The new colour starts as a copy of the selected one or, failing that, as a plain grey.
    CM_Palette* palette = CurrentPalette();
    if (!palette)
        return;
    const UT_String name = UT_FormatMessage(Tr("New %1$d"), m_colorCounter);
    const CM_StylizedColor found = m_list->GetColor(CurrentScene(), m_colorId);
    CM_Color* model = AsColour(found.GetBaseColorObj());
    CM_Color* colour = nullptr;
    // Only an ordinary colour of this palette serves as a model. A texture, a correction or a
    // colour of another palette leads to the grey one.
    if (model && !model->IsCorrection() && palette->GetColor(m_colorId)) {
        colour = new CM_Color(found.GetStyleId(), name, model->GetColorType(), -1, false);
        colour->CopyValues(*model);
        // Set again after CopyValues, so that the copy ends up with the new name and not the
        // model's.
        colour->SetName(name);
        colour->SetDeformable(true);
    } else {
        // Every style of the palette needs a value for the colour. It is made for the first style
        // and copied to the others: with three styles, DuplicateStyle runs for the second and the
        // third.
        const CM_StyleId first = palette->GetTypes().front().m_styleId;
        colour = new CM_Color(first, name, CM_Color::eSolid, -1, false);
        colour->AddColorMarker(first, CM_GradientData(0.0, CM_Rgba(128, 128, 128, 255)));
        for (std::size_t i = 1; i < palette->GetTypes().size(); ++i)
            colour->DuplicateStyle(first, palette->GetTypes()[i].m_styleId);
    }
    ++m_colorCounter;
    palette->AddColor(colour);
    if (m_colors)
        m_colors->Add(colour);
    m_colorId = colour->GetColorId();
    SetCurSel(true);
    // Registered after AddColor because the command needs the palette and id of the finished
    // colour.
    Register(new CUI_RemoveColorCommand(m_list, m_paletteId, m_colorId, CurrentScene(), true), tr("Add Colour"));
    NotifyPicker();
    BroadcastPenColour(true);
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnRemoveColor()
{
    CM_Palette* palette = CurrentPalette();
    if (!palette || !m_colors || m_colors->currentRow() < 0 || m_colors->GetNumItems() < 2)
        return;
    const int row = m_colors->currentRow();
    // Kept for the broadcast at the end, which comes after the selection has moved to another
    // colour.
    const CM_ColorId_t previousPen = PenColour();
    m_colorId = m_colors->GetColorID(row);
    CM_BaseColorObj* removed = palette->GetColor(m_colorId);
    if (!removed)
        return;
    const AS_DopeSheetId scene = CurrentScene();
    const QString label = tr("Delete Colour");
    if (CM_Color* colour = AsColour(removed)) {
        // A colour goes together with its corrections. The undo mark groups their commands under
        // one label, so that the user gets all of them back in one step.
        if (m_undo)
            m_undo->OpenUndoMark();
        // Each reverse command is made before its correction leaves the palette. The table is
        // emptied only after the loop, because the loop is walking through it.
        for (const auto& [key, correctionId] : colour->GetCorrectionTable())
            if (CM_BaseColorObj* correction = palette->GetColor(correctionId)) {
                Register(new CUI_AddCorrectionColorCommand(m_list, m_paletteId, correction, scene, true), label);
                palette->RemoveColor(correctionId);
            }
        colour->GetCorrectionTable().clear();
        Register(new CUI_AddColorCommand(m_list, m_paletteId, colour, scene, true), label);
        palette->RemoveColor(m_colorId);
        if (m_undo)
            m_undo->CloseUndoMark(UT_String(label));
    } else {
        Register(new CUI_AddColorCommand(m_list, m_paletteId, removed, scene, true), label);
        palette->RemoveColor(m_colorId);
    }
    {
        // Taking out the current row changes the selection. Unblocked, that would start
        // OnItemActivated and make the neighbour's colour a user's choice.
        const QSignalBlocker quiet(m_colors);
        m_colors->RemoveItem(row);
    }
    // The freed row now holds the next colour. If the last row went, the index is cut back: row 4
    // of five becomes min(4, 3) = 3.
    m_colorId = m_colors->GetColorID(std::min(row, m_colors->GetNumItems() - 1));
    SetCurSel(true);
    NotifyPicker();
    BroadcastColourEdit(previousPen);
    BroadcastPenColour(false);
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnUpdateRemoveColor(GUT_CmdUI* io_cmdUI)
{
    io_cmdUI->SetEnabled(m_colors && m_colors->currentRow() >= 0 && m_colors->GetNumItems() >= 2);
}

void CUI_ColorDlg::OnAddTexture()
{
    // Adds one texture for each picture chosen. Each gets an undo step of its own, and without a
    // palette or a working bitmap system no file is asked for.
    CM_Palette* palette = CurrentPalette();
    BM_System* bitmaps = BM_System::GetInstance();
    if (!palette || !bitmaps || !bitmaps->Initialize())
        return;
    UT_String extension, filter;
    bitmaps->GetExtensionAndFilterForImport(extension, filter);
    PL_FileSpec pictures;
    pictures.IFileSpec(PL_FileSpec::PicturesFolder);
    const std::vector<PL_FileSpec> chosen =
        GUT_FileDialog::GetOpenFileName(true, pictures, filter, this, "TextureImport", UT_String());
    const CM_StyleId first = palette->GetTypes().front().m_styleId;
    for (const PL_FileSpec& file : chosen) {
        auto texture = std::make_unique<CM_Texture>(first, Tr("Texture"), file, true);
        // An unreadable picture is reported and skipped, and the remaining files are still added.
        // The unique_ptr frees the rejected texture.
        if (!texture->GetBitmap(first)) {
            UT_WarningMessage(UT_FormatMessage(Tr("The picture %S cannot be read."), file.GetName()));
            continue;
        }
        for (std::size_t i = 1; i < palette->GetTypes().size(); ++i)
            texture->DuplicateStyle(first, palette->GetTypes()[i].m_styleId);
        // Released because the palette, the colour list and the undo command go on using the
        // texture after this turn of the loop.
        CM_Texture* added = texture.release();
        palette->AddColor(added);
        if (m_colors)
            m_colors->Add(added);
        m_colorId = added->GetColorId();
        SetCurSel(true);
        Register(new CUI_RemoveColorCommand(m_list, m_paletteId, m_colorId, CurrentScene(), true), tr("Add Texture"));
        NotifyPicker();
        BroadcastPenColour(true);
        OnUpdateButtonUI();
    }
}

// Edits the pen's texture in the style of the current scene. Picture and tiling are set for that
// style, while the name and the deformable flag are set for the texture as a whole.
void CUI_ColorDlg::OnShowTextureEdit()
{
    if (!m_list)
        return;
    const CM_StylizedColor found = m_list->GetColor(CurrentScene(), PenColour());
    if (!IsTexture(found.GetBaseColorObj()))
        return;
    auto* texture = const_cast<CM_Texture*>(static_cast<CM_Texture const*>(found.GetBaseColorObj()));
    const CM_StyleId style = found.GetStyleId();
    BM_Bitmap* bitmap = texture->GetBitmap(style);
    CUI_TexturePropertiesDlg dialog(this, texture->GetName(), bitmap ? int(bitmap->GetWidth()) : 0,
                                    bitmap ? int(bitmap->GetHeight()) : 0, texture->IsTile(style),
                                    texture->IsDeformable(), texture->GetDisplayBmp64x64(style));
    if (dialog.Exec() != 1)
        return;
    // The palette is looked up only after the dialog was accepted; if the texture is in no palette
    // by then, nothing is changed.
    CM_Palette* palette = nullptr;
    int position = -1;
    if (!m_list->WhereIsColor(texture->GetColorId(), palette, position) || !palette)
        return;
    Register(new CUI_EditColorCommand(m_list, CM_ColorId_t(palette->GetId()), found, CurrentScene()),
             tr("Edit Texture"));
    texture->SetName(dialog.GetColorName());
    // Without a file chosen in the dialog the present picture stays, and only the other properties
    // are applied.
    if (dialog.GetFile().IsValid() && dialog.GetFile().IsFile())
        texture->ChangeTexture(style, dialog.GetFile());
    texture->SetTiling(style, dialog.IsTile());
    texture->SetDeformable(dialog.IsDeformable());
    if (m_colors)
        m_colors->viewport()->update();
    BroadcastColourEdit(texture->GetColorId());
}

// ---- tint --------------------------------------------------------------------------

void CUI_ColorDlg::OnTintOffsetDlg()
{
    if (CM_Palette* palette = CurrentPalette()) {
        // One dialog class serves both tints. The panel implements both interfaces, and the cast
        // decides which one the dialog calls back: OnTintOffset here, OnTintBlend in the method
        // below.
        CUI_TintOffsetDlg dialog(this, static_cast<CUI_TintOffsetDlgInterface*>(this), palette);
        dialog.Exec();
    }
}

void CUI_ColorDlg::OnTintBlendDlg()
{
    if (CM_Palette* palette = CurrentPalette()) {
        CUI_TintOffsetDlg dialog(this, static_cast<CUI_TintBlendDlgInterface*>(this), palette);
        dialog.Exec();
    }
}

// Recomputes the current palette from `source`. Calls with `final` false change the palette as a
// preview and leave no undo step; the final call registers one before it tints. The command is
// given `source` because the palette may already carry the tint of earlier previews.
void CUI_ColorDlg::OnTintOffset(CM_Palette* source, CM_TintOffsetParam& param, bool final)
{
    CM_Palette* palette = CurrentPalette();
    if (!palette || !source)
        return;
    if (final)
        Register(new CUI_TintPaletteCommand(m_list, m_paletteId, source, CurrentScene()), tr("Offset Style"));
    CM_TintOffsetFunc func(param, final);
    palette->Tint(source, &func);
    if (m_colors)
        m_colors->viewport()->update();
    BroadcastColourEdit(PenColour());
    NotifyPicker();
}

// Goes the same way as OnTintOffset, with a colour and a percentage in place of the offset
// parameters.
void CUI_ColorDlg::OnTintBlend(CM_Palette* source, const CM_Rgba& colour, int percent, bool final)
{
    CM_Palette* palette = CurrentPalette();
    if (!palette || !source)
        return;
    if (final)
        Register(new CUI_TintPaletteCommand(m_list, m_paletteId, source, CurrentScene()), tr("Blend Style"));
    CM_TintBlendFunc func(colour, percent, final);
    palette->Tint(source, &func);
    if (m_colors)
        m_colors->viewport()->update();
    BroadcastColourEdit(PenColour());
}

// ---- files ---------------------------------------------------------------------------

void CUI_ColorDlg::OnImportPalette()
{
    if (!m_list)
        return;
    const PL_FileSpec documents(
        UT_String(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    const std::vector<PL_FileSpec> chosen = GUT_FileDialog::GetOpenFileName(
        false, documents, CM_PaletteFileReader::kFileFilter(), window(), "ExportImportPalette", UT_String());
    // Nothing chosen means the user cancelled, which needs no message.
    if (chosen.empty())
        return;
    const PL_FileSpec& file = chosen.front();
    // A file chosen is never passed over in silence.
    if (file.GetExtension() != CM_PaletteFileReader::kFileExtension()) {
        UT_WarningMessage(UT_FormatMessage(Tr("%1$S is not a palette file: palette files end in \".%2$S\". Nothing "
                                              "was imported."),
                                           file.GetName(), CM_PaletteFileReader::kFileExtension()));
        return;
    }
    // Execute does the import and answers the command that reverses it. A null answer and an
    // exception are treated alike: the user is warned and no undo step is registered.
    CUI_ImportPaletteCommand import(m_list, m_paletteId, CurrentScene(), file);
    UT_Command* reverse = nullptr;
    try {
        reverse = import.Execute();
    } catch (const std::exception&) {
        reverse = nullptr;
    }
    if (!reverse) {
        UT_WarningMessage(UT_FormatMessage(
            Tr("Unable to read the palette file %S: it is empty or damaged. Nothing was imported."), file.GetName()));
        return;
    }
    Register(reverse, tr("Import Palette"));
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    BroadcastPenColour(false);
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnExportPalette()
{
    if (!m_list)
        return;
    // The panel's palette is handed to the dialog, but the palettes written are those the dialog
    // gives back.
    CUI_ExportPaletteDlg dialog(window(), m_list, m_paletteId);
    if (dialog.Exec() != 1)
        return;
    std::list<CM_ColorId_t> ids;
    PL_FileSpec file;
    dialog.getPaletteIDLst(ids);
    dialog.getFileSpec(file);
    // The extension is set whatever the user typed, since OnImportPalette accepts no other.
    file.SetExtension(CM_PaletteFileReader::kFileExtension());
    if (ids.empty())
        return;
    // The writer replaces the file whole or not at all.
    CM_PaletteFileWriter writer(m_list, ids, file);
    if (!writer.ExportInFile())
        UT_WarningMessage(UT_FormatMessage(Tr("Unable to save file %S.\n[E1048]"), file.GetName()));
}

// ---- update handlers -----------------------------------------------------------------

void CUI_ColorDlg::OnUpdateRenameStyle(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(HasPalettes());
}

void CUI_ColorDlg::OnUpdateRenamePalette(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(HasPalettes());
}

void CUI_ColorDlg::OnUpdateTintOffsetDlg(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(HasPalettes());
}

void CUI_ColorDlg::OnUpdateTintBlendDlg(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(HasPalettes());
}

void CUI_ColorDlg::OnUpdateDeleteStyle(GUT_CmdUI* cmdUI)
{
    CM_Palette* palette = CurrentPalette();
    // The same limit as in OnDeleteStyle, so the last style cannot be deleted.
    cmdUI->SetEnabled(palette && palette->GetTypes().size() >= 2);
}

void CUI_ColorDlg::OnUpdateDuplicateStyle(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(HasPalettes());
}

void CUI_ColorDlg::OnUpdateDeletePalette(GUT_CmdUI* cmdUI)
{
    // Counts hidden palettes as well; OnDeletePalette itself also asks for two visible ones.
    cmdUI->SetEnabled(m_list && m_list->GetPaletteCount() >= 2);
}

void CUI_ColorDlg::OnUpdateDuplicatePalette(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(HasPalettes());
}

void CUI_ColorDlg::OnUpdateExportPalette(GUT_CmdUI* cmdUI)
{
    // An attached list is enough here, as the palettes are chosen in the export dialog.
    cmdUI->SetEnabled(m_list != nullptr);
}

void CUI_ColorDlg::OnUpdateImportPalette(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(HasPalettes());
}

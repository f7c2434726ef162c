/*
 * Keeps one favourite pot selected and passes its colour to the application as the drawing colour.
 * Changes come from clicks on pots, from the strip, from the colour picker when it closes and from
 * pen-style updates. The derived class adds the strip: its OnColorChanged() first moves the
 * strip's marker, then lets the base publish the colour. Picks made on the strip or in the picker
 * run as commands whose reverse goes to the undo manager, while colours taken from a pen or a file
 * are written straight into the pots. Nothing is connected until FinishCreate() has run.
 */
#include "GUI/ColorPanels/CUI_MainColorPickerMgr.h"

#include "GUI/ColorPanels/CUI_ColorPreview.h"
#include "GUI/ColorPanels/CUI_ColorSampling.h"
#include "GUI/ColorPanels/CUI_FavoriteColor.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/Commands/CUI_ColorCommands.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"

#include <QDomDocument>
#include <QFile>
#include <QWidget>

namespace {

// Key for looking a colour up in the strip: a pot of (255, 0, 0, 128) is searched for as opaque
// red.
QRgb Opaque(const CM_Rgba& colour)
{
    return qRgba(colour.Red(), colour.Green(), colour.Blue(), 255);
}

// Keeps the alpha it is given, so callers that want an opaque pot set 255 first.
CM_Rgba FromQRgb(QRgb colour)
{
    return CM_Rgba(qRed(colour), qGreen(colour), qBlue(colour), qAlpha(colour));
}

UT_Point ToUtPoint(const QPoint& point)
{
    return UT_Point(point.x(), point.y());
}

} // namespace

CUI_MainColorPickerMgr::CUI_MainColorPickerMgr(QWidget* parent, const QList<CUI_FavoriteColor*>& favourites)
    : QObject(parent)
    , m_favourites(favourites)
{
}

// The listener is cleared only if it is still this manager, so one set by somebody else stays in
// place.
CUI_MainColorPickerMgr::~CUI_MainColorPickerMgr()
{
    GR_GlobalPenStyleObservable.RemoveObserver(this);
    // The picker must not call a manager that is gone.
    if (CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing(); picker && picker->GetListener() == this)
        picker->SetListener(nullptr, false);
}

void CUI_MainColorPickerMgr::FinishCreate()
{
    GR_GlobalPenStyleObservable.AddObserver(this);
    for (CUI_FavoriteColor* favourite : m_favourites) {
        connect(favourite, &QAbstractButton::clicked, this, &CUI_MainColorPickerMgr::OnFavColorSelected);
        connect(favourite, &CUI_FavoriteColor::doubleclicked, this, &CUI_MainColorPickerMgr::EditSelectedColor);
    }
    if (!m_favourites.isEmpty()) {
        // click() does nothing on a disabled button, and then no pot would be selected at
        // start-up.
        m_favourites.front()->setEnabled(true);
        m_favourites.front()->click();
    }
}

void CUI_MainColorPickerMgr::OnFavColorSelected(bool)
{
    // The pot is known only through the signal; a direct call has no sender and changes nothing.
    auto* favourite = qobject_cast<CUI_FavoriteColor*>(sender());
    if (!favourite)
        return;
    if (m_selected)
        m_selected->setSelected(false);
    m_selected = favourite;
    m_selected->setSelected(true);
    OnColorChanged();
}

void CUI_MainColorPickerMgr::OnColorChanged()
{
    if (!m_selected)
        return;
    // Stored before the application is told: if the change comes back as a pen-style update, the
    // comparison with m_currentColor there ends the round trip.
    m_currentColor = m_selected->GetColor();
    if (QUI_AppServices* app = QUI_AppServices::Get())
        app->ChangeCurrentColor(m_currentColor);
}

void CUI_MainColorPickerMgr::EditSelectedColor()
{
    if (!UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eBool81, true)) {
        if (QUI_AppServices* app = QUI_AppServices::Get())
            app->OnEditCurrentColor();
        return;
    }
    // The picker works on a versioned colour, so the plain value is wrapped as a solid colour with
    // a single marker at 0.0. One style id serves the colour, its marker and the version, so the
    // value can be read back by style when the picker closes.
    const CM_StyleId style{UT_Id()};
    CM_Color colour(style, UT_String(tr("Colour")), CM_Color::eSolid, -1, false);
    colour.AddColorMarker(style, CM_GradientData(0.0, m_currentColor));
    const CM_SingleVersionColor edited(colour, style);
    // Raised before the picker learns of this listener, so that a callback from it counts as part
    // of this edit.
    m_picking = true;
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    picker->SetListener(this, edited, true);
    picker->SetCurrentColor(edited);
    picker->SetWindowModality(true);
    picker->Show();
}

void CUI_MainColorPickerMgr::OnAdvancedColorPickerClosed(const CM_SingleVersionColor& colour)
{
    const CM_Rgba picked = colour.GetColor().GetColor(colour.GetStyle());
    // An unchanged colour runs no command and so leaves no empty undo step. The position (-1, -1)
    // says the colour was not taken from the strip.
    if (m_picking && m_selected && !(picked == m_selected->GetColor())) {
        CUI_EditFavoriteColorCommand pick(m_selected, picked, UT_Point(-1, -1));
        RegisterReverse(pick.Execute());
    }
    // Lowered only after the command, so whatever the command sets off still sees an edit in
    // progress.
    m_picking = false;
}

// Takes over the reverse command: the undo manager gets it, or it is deleted here when there is no
// animation set, in which case the edit stands but cannot be undone.
void CUI_MainColorPickerMgr::RegisterReverse(UT_Command* reverse)
{
    if (!reverse)
        return;
    if (CAnimationSetObj::s_pAS)
        CAnimationSetObj::s_pAS->GetUndoRedoManager()->AddUndo(reverse, UT_String(tr("Edit Colour")));
    else
        delete reverse;
}

// Makes the pots follow the pen. The argument is ignored; the global pen's colour id is resolved
// in the current scene's palettes, and any missing link ends the update quietly. With red and blue
// pots and red selected, a blue pen selects the blue pot, while a green pen overwrites the red
// one.
void CUI_MainColorPickerMgr::OnUpdatePenstyleEditor(const OB_PenStyleUpdateData&)
{
    CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle;
    QUI_AppServices* app = QUI_AppServices::Get();
    QUI_DocumentInterface* doc = app ? app->GetWorkingDoc() : nullptr;
    CAnimationSetObj* set = doc ? doc->GetAnimationSet() : nullptr;
    CM_PaletteList* palettes = set ? set->GetCurrentPaletteList() : nullptr;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    if (!pen || !palettes || !scene)
        return;
    const CM_StylizedColor found = palettes->GetColor(scene->GetId(), CM_ColorId_t(pen->m_colorId));
    const auto* colour = dynamic_cast<const CM_Color*>(found.GetBaseColorObj());
    if (!colour || colour->GetKindOfColor() != CM_BaseColorObj::eColor)
        return;
    const CM_Rgba rgba = colour->GetColor(found.GetStyleId());
    // Already the current colour: stopping here also keeps the selected pot when another pot holds
    // the same colour.
    if (rgba == m_currentColor)
        return;
    for (CUI_FavoriteColor* favourite : m_favourites)
        if (favourite->GetColor() == rgba) {
            favourite->click();
            return;
        }
    if (!m_selected)
        return;
    // Written directly, not by a command, so choosing a pen adds no undo step.
    m_selected->InitColor(rgba);
    OnColorChanged();
}

// Fills the pots by position from the children of the file's root. A file that cannot be opened or
// parsed returns false and leaves the pots alone.
bool CUI_MainColorPickerMgr::Load(const UT_String& path)
{
    if (path.empty())
        return false;
    QFile file(path.ToQString());
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return false;
    int index = 0;
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull() && index < m_favourites.size();
         node = node.nextSibling(), ++index) {
        const QDomElement element = node.toElement();
        // A skipped node still uses up its place: if the second node is not a "color" element, the
        // second pot keeps its colour and the third node goes to the third pot. Nodes beyond the
        // last pot are ignored.
        if (element.isNull() || element.tagName() != QLatin1String("color"))
            continue;
        int channels[4] = {};
        bool complete = true;
        const char* names[4] = {"r", "g", "b", "a"};
        for (int c = 0; c < 4; ++c) {
            const QString value = element.attribute(QString::fromLatin1(names[c]));
            // All four attributes must be present, or the pot keeps its colour. Text that is not a
            // number passes this test and reads as 0.
            complete = complete && !value.isEmpty();
            channels[c] = value.toInt();
        }
        if (complete)
            m_favourites[index]->InitColor(CM_Rgba(channels[0], channels[1], channels[2], channels[3]));
    }
    // InitColor() alone does not reach the application, and the selected pot may just have
    // changed.
    OnColorChanged();
    return true;
}

// Either widget may be null; the methods test for that before using them.
CUI_MainColorPickerMgrEx::CUI_MainColorPickerMgrEx(QWidget* parent, CUI_ColorSampling* strip,
                                                   CUI_ColorPreview* preview,
                                                   const QList<CUI_FavoriteColor*>& favourites)
    : CUI_MainColorPickerMgr(parent, favourites)
    , m_strip(strip)
    , m_preview(preview)
{
}

void CUI_MainColorPickerMgrEx::FinishCreate()
{
    if (m_strip) {
        connect(m_strip, &CUI_ColorSampling::ColorSelected, this, &CUI_MainColorPickerMgrEx::OnNewSelectedColor);
        connect(m_strip, &CUI_ColorSampling::IntermediateColorSelected, this,
                &CUI_MainColorPickerMgrEx::OnIntermediateColorSelected);
        connect(m_strip, &CUI_ColorSampling::AdvancedColorSelected, this,
                &CUI_MainColorPickerMgrEx::OnAdvancedColorSelected);
        for (CUI_FavoriteColor* favourite : m_favourites) {
            // A negative x means the strip lacks the colour. An exact match keeps the pot's own
            // alpha and only records the place.
            const QPoint exact = m_strip->GetFirstPoint(Opaque(favourite->GetColor()));
            if (exact.x() >= 0) {
                favourite->SetColorPos(ToUtPoint(exact));
                continue;
            }
            // Goes in as the pot's colour and comes back as the strip's. If the strip answers
            // (255, 0, 0) for a pot of (250, 3, 0), the pot itself becomes (255, 0, 0), fully
            // opaque.
            QRgb nearest = Opaque(favourite->GetColor());
            QPoint position(-1, -1);
            m_strip->GetClosestColor(nearest, position);
            if (position.x() < 0)
                continue;
            favourite->InitColor(FromQRgb(qRgba(qRed(nearest), qGreen(nearest), qBlue(nearest), 255)));
            favourite->SetColorPos(ToUtPoint(position));
        }
    }
    if (m_preview)
        m_preview->show();
    // Comes last because it clicks the first pot: the colour published then is the one already
    // matched to the strip.
    CUI_MainColorPickerMgr::FinishCreate();
}

void CUI_MainColorPickerMgrEx::OnColorChanged()
{
    if (!m_strip)
        return;
    if (m_picking) {
        m_strip->SetSelectedColorPos(QPoint(-1, -1), CUI_ColorSampling::eAdvanced);
    } else if (m_selected && m_selected->GetColor().Alpha() == 255) {
        const QPoint exact = m_strip->GetFirstPoint(Opaque(m_selected->GetColor()));
        m_selected->SetColorPos(ToUtPoint(exact));
        if (exact.x() < 0)
            m_strip->SetSelectedColorPos(QPoint(-1, -1), CUI_ColorSampling::eAdvanced);
        else
            m_strip->SetSelectedColorPos(exact, CUI_ColorSampling::eIntermediate);
    } else {
        m_strip->SetSelectedColorPos(QPoint(-1, -1), CUI_ColorSampling::eAdvanced);
    }
    CUI_MainColorPickerMgr::OnColorChanged();
}

// Shows the colour in the pot while the choice is still under way. No command runs and the
// application is not told, so a long drag leaves no trail of undo steps; OnNewSelectedColor() does
// both at the end.
void CUI_MainColorPickerMgrEx::OnIntermediateColorSelected()
{
    if (!m_selected || !m_strip)
        return;
    const QRgb picked = m_strip->GetSelectedColor();
    m_selected->InitColor(FromQRgb(qRgba(qRed(picked), qGreen(picked), qBlue(picked), 255)));
    m_selected->Update();
}

void CUI_MainColorPickerMgrEx::OnNewSelectedColor()
{
    if (!m_selected || !m_strip)
        return;
    const QRgb picked = m_strip->GetSelectedColor();
    const CM_Rgba colour = FromQRgb(qRgba(qRed(picked), qGreen(picked), qBlue(picked), 255));
    // The strip gave the pre-drag colour back first, so the reverse holds
    // the pot as it was before the drag.
    CUI_EditFavoriteColorCommand pick(m_selected, colour, ToUtPoint(m_strip->GetSelectedColorPos()));
    RegisterReverse(pick.Execute());
    if (m_preview)
        m_preview->SetColor(QColor(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()));
    // Reads the colour back from the pot, so it has to follow Execute().
    OnColorChanged();
}

// Touches the pot only during a picker edit; otherwise it just brings the preview in line with the
// pot. It records no undo step.
void CUI_MainColorPickerMgrEx::OnAdvancedColorSelected()
{
    if (m_picking && m_selected) {
        m_selected->InitColor(m_pickedColor);
        m_selected->Update();
    }
    if (m_preview && m_selected) {
        const CM_Rgba colour = m_selected->GetColor();
        m_preview->SetColor(QColor(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()));
    }
}

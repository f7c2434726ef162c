/*
 * Paints the exposure grid's headers by passing Qt's style requests to the grid's own style and
 * stepping in where an element label is drawn. Icons are loaded once in the constructor into maps,
 * and a missing key or image gives a null pixmap that the painting code tests for. A CE_Header
 * request is split into section and label through virtual calls, so the derived style receives
 * CE_HeaderLabel and paints icon, text and annotation mark itself. One configuration flag, read
 * through NameIcons, switches the label between a name icon without text and a kind or note icon
 * with text.
 */
#include "GUI/ExposureSheet/DS_DopeSheetGridStyle.h"

#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_ActionComboBox.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {

// A file that cannot be loaded gives a null pixmap of width 0 instead of an error, so callers test
// isNull before painting.
QPixmap Load(const char* name)
{
    const QImage image = RM_RenderResource::RM_LoadImage(UT_String(name), true);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// Uses find because the maps are const here and a miss must not add an entry. For example,
// m_noteIcons holds just eVectorDrawingLevel, so a note of another kind gets a null pixmap.
QPixmap Lookup(const std::map<int, QPixmap>& map, int key)
{
    const auto at = map.find(key);
    return at == map.end() ? QPixmap() : at->second;
}

// Asked on each call and not stored, so the icon choice and the text choice within one paint both
// depend on the current setting.
bool NameIcons()
{
    return UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::BoolConfig_t(28), true);
}

// Whether the element at an exposure-sheet index is a note element.
bool IsNoteElement(int element)
{
    // Each step may be null, when there is no animation set, no current sheet or no order, and the
    // answer is then false.
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order)
        return false;
    return order->IsNoteVisLevel(AS_COVisIdx::eGroup3, element);
}

} // namespace

// Creates pixmaps, so the Qt application object must exist first. The header may be null:
// applyStyle and Parent both check for it.
DS_DopeSheetGridStyle::DS_DopeSheetGridStyle(QHeaderView* header)
    : m_annotationIcon(Load("icons/cell_annot.png"))
    , m_header(header)
{
    m_kindIcons[eVectorDrawingLevel] = Load("icons/element/anim_vector_element.png");
    m_kindIcons[eBitmapLevel] = Load("icons/element/image_element.png");
    m_kindIcons[eSoundLevel] = Load("icons/element/sound_element.png");
    m_kindIcons[eMediaLinkLevel] = Load("icons/element/media_element.png");
    m_noteIcons[eVectorDrawingLevel] = Load("icons/element/vector_note_element.png");
    m_nameIcons[eForeground] = Load("icons/element/foreground_level.png");
    m_nameIcons[eBackground] = Load("icons/element/background_level.png");
}

// QWidget::setStyle does not take ownership, so this object must outlive the header's use of it.
// The flag is stored first because setStyle already calls back into the style. Without a header
// just the flag changes.
void DS_DopeSheetGridStyle::applyStyle(bool customLabels)
{
    m_customLabels = customLabels;
    if (m_header)
        m_header->setStyle(this);
}

// Looked up again for each request, so a style set later on the grid is followed without
// reinstalling this one. The test against `this` prevents endless recursion should the grid itself
// carry this style; the application style then answers.
QStyle* DS_DopeSheetGridStyle::Parent() const
{
    QWidget* grid = m_header ? m_header->parentWidget() : nullptr;
    QStyle* style = grid ? grid->style() : nullptr;
    return style && style != this ? style : QApplication::style();
}

// With name icons on, kind and isNote have no influence. For a vector note named "Foreground" the
// result is the foreground icon with the flag on and the vector note icon with it off.
QPixmap DS_DopeSheetGridStyle::GetPixmap(int kind, bool isNote, const QString& name) const
{
    if (NameIcons())
        return GetLevelPixmapByLevelName(name);
    return Lookup(isNote ? m_noteIcons : m_kindIcons, kind);
}

// The match is exact, case-sensitive and against untranslated text, so "foreground" gets a null
// pixmap.
QPixmap DS_DopeSheetGridStyle::GetLevelPixmapByLevelName(const QString& name) const
{
    if (name == QLatin1String("Foreground"))
        return Lookup(m_nameIcons, eForeground);
    if (name == QLatin1String("Background"))
        return Lookup(m_nameIcons, eBackground);
    return QPixmap();
}

// Ignores the name-icon setting, which lets LabelTextRect reserve the same width in either mode.
QPixmap DS_DopeSheetGridStyle::GetKindPixmap(int kind) const
{
    return Lookup(m_kindIcons, kind);
}

// The base class is plain QStyle, which forwards nothing by itself, so a request reaches the
// grid's style only through an explicit override like these.
void DS_DopeSheetGridStyle::polish(QWidget* widget) { Parent()->polish(widget); }
void DS_DopeSheetGridStyle::unpolish(QWidget* widget) { Parent()->unpolish(widget); }
void DS_DopeSheetGridStyle::polish(QApplication* application) { Parent()->polish(application); }
void DS_DopeSheetGridStyle::unpolish(QApplication* application) { Parent()->unpolish(application); }
void DS_DopeSheetGridStyle::polish(QPalette& palette) { Parent()->polish(palette); }

void DS_DopeSheetGridStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                         bool enabled, const QString& text, QPalette::ColorRole role) const
{
    Parent()->drawItemText(painter, rect, flags, palette, enabled, text, role);
}

void DS_DopeSheetGridStyle::drawItemPixmap(QPainter* painter, const QRect& rect, int alignment,
                                           const QPixmap& pixmap) const
{
    Parent()->drawItemPixmap(painter, rect, alignment, pixmap);
}

void DS_DopeSheetGridStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                          const QWidget* widget) const
{
    Parent()->drawPrimitive(element, option, painter, widget);
}

void DS_DopeSheetGridStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                        const QWidget* widget) const
{
    // CE_Header must not be passed on whole: the grid's style would then draw the label with its
    // own drawControl, and the derived override would not be reached.
    if (element != CE_Header) {
        Parent()->drawControl(element, option, painter, widget);
        return;
    }
    // Section, then label, through this style's own operations, so that a
    // derived style can paint the label.
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    // The cast gives null for a null option or one of another type, and nothing is painted.
    if (!header)
        return;
    painter->save();
    // Intersecting keeps the caller's clip in force as well, and the restore at the end brings it
    // back.
    painter->setClipRect(option->rect, Qt::IntersectClip);
    drawControl(CE_HeaderSection, header, painter, widget);
    const QRect label = subElementRect(SE_HeaderLabel, option, widget);
    if (label.isValid()) {
        // The option is const, so the narrower rectangle goes into a copy. The copy keeps the
        // section number, which the derived style needs to find the element.
        QStyleOptionHeader copy = *header;
        copy.rect = label;
        drawControl(CE_HeaderLabel, &copy, painter, widget);
    }
    // Painted last so that the arrow lies on top of the section and the label.
    if (header->sortIndicator != QStyleOptionHeader::None) {
        QStyleOptionHeader arrow = *header;
        arrow.rect = subElementRect(SE_HeaderArrow, option, widget);
        drawPrimitive(PE_IndicatorHeaderArrow, &arrow, painter, widget);
    }
    painter->restore();
}

QRect DS_DopeSheetGridStyle::subElementRect(SubElement element, const QStyleOption* option,
                                            const QWidget* widget) const
{
    return Parent()->subElementRect(element, option, widget);
}

void DS_DopeSheetGridStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                               QPainter* painter, const QWidget* widget) const
{
    Parent()->drawComplexControl(control, option, painter, widget);
}

QStyle::SubControl DS_DopeSheetGridStyle::hitTestComplexControl(ComplexControl control,
                                                                const QStyleOptionComplex* option, const QPoint& pos,
                                                                const QWidget* widget) const
{
    return Parent()->hitTestComplexControl(control, option, pos, widget);
}

QRect DS_DopeSheetGridStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                            SubControl sub, const QWidget* widget) const
{
    return Parent()->subControlRect(control, option, sub, widget);
}

int DS_DopeSheetGridStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    return Parent()->pixelMetric(metric, option, widget);
}

QSize DS_DopeSheetGridStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                              const QWidget* widget) const
{
    return Parent()->sizeFromContents(type, option, size, widget);
}

int DS_DopeSheetGridStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                     QStyleHintReturn* returnData) const
{
    return Parent()->styleHint(hint, option, widget, returnData);
}

QPixmap DS_DopeSheetGridStyle::standardPixmap(StandardPixmap pixmap, const QStyleOption* option,
                                              const QWidget* widget) const
{
    return Parent()->standardPixmap(pixmap, option, widget);
}

QIcon DS_DopeSheetGridStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                          const QWidget* widget) const
{
    return Parent()->standardIcon(icon, option, widget);
}

QPixmap DS_DopeSheetGridStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                                   const QStyleOption* option) const
{
    return Parent()->generatedIconPixmap(mode, pixmap, option);
}

int DS_DopeSheetGridStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                                         Qt::Orientation orientation, const QStyleOption* option,
                                         const QWidget* widget) const
{
    return Parent()->layoutSpacing(control1, control2, orientation, option, widget);
}

// Both margins are kept whether or not this element has icons, so names line up across sections.
// With a 16 pixel kind icon, a 12 pixel annotation icon and a section from 0 to 99, the text runs
// from 18 to 85.
QRect DS_DopeSheetGridHeaderStyle::LabelTextRect(const QRect& section) const
{
    QRect text = section;
    text.setLeft(section.left() + GetKindPixmap(eVectorDrawingLevel).width() + 2);
    text.setRight(section.right() - (GetAnnotationIconWidth() + 2));
    return text;
}

// Uses the decorated name, unlike the icon lookup. A note whose decorated name is "Hair" reads
// "Annotation-Hair", with the first word translated.
QString DS_DopeSheetGridHeaderStyle::LabelText(int element)
{
    AS_DopeSheetLevelObj* level = DS_DopeSheetGridItem::ElementAt(element);
    if (!level)
        return QString();
    const QString name = level->GetDecoratedLevelName().ToQString();
    if (IsNoteElement(element))
        return QCoreApplication::translate("DS_DopeSheetGridHeaderStyle", "Annotation") + QLatin1Char('-') + name;
    return name;
}

void DS_DopeSheetGridHeaderStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                              const QWidget* widget) const
{
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    // A CE_Header request also takes this branch: the base splits it and calls back here with
    // CE_HeaderLabel.
    if (element != CE_HeaderLabel || !m_customLabels || !header) {
        DS_DopeSheetGridStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The section number serves directly as the element index. Without an element the label stays
    // blank and the grid's style is not asked to fill it.
    AS_DopeSheetLevelObj* level = DS_DopeSheetGridItem::ElementAt(header->section);
    if (!level)
        return;
    const bool note = IsNoteElement(header->section);
    // Passes the plain level name, since GetLevelPixmapByLevelName compares it literally.
    const QPixmap icon = GetPixmap(level->GetLevelType(), note, level->GetLevelName().ToQString());
    if (!icon.isNull())
        drawItemPixmap(painter, option->rect, Qt::AlignLeft | Qt::AlignVCenter, icon);
    const QString text = LabelText(header->section);
    // A name icon stands in for the text, so in that mode no text is drawn, even for names that
    // have no icon.
    if (!text.isEmpty() && !NameIcons()) {
        const QPalette palette = widget ? widget->palette() : option->palette;
        // A name wider than its column ends in an ellipsis on its line.
        const QRect room = LabelTextRect(option->rect);
        const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, room.width());
        GUT_DrawText::DrawCenteredTextWithElipsis(*this, *painter, room, palette, true, shown);
    }
    // Independent of the icon mode. It is drawn at the right edge, in the strip that LabelTextRect
    // leaves free.
    if (!level->GetAnnotation().empty() && !m_annotationIcon.isNull())
        drawItemPixmap(painter, option->rect, Qt::AlignRight | Qt::AlignVCenter, m_annotationIcon);
}

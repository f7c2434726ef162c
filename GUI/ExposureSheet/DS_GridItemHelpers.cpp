/*
 * Cells of the exposure sheet are painted, edited and given menus here. A cell's row and column
 * become a frame and an element, the element becomes a level of the current scene, and the level's
 * type picks a helper that calls back into the item for the matching text, picture or menu. One
 * item serves many cells: paint and ShowContextMenu point it at a cell, and createEditor and the
 * sound pictures work from what was stored then. DS_InstallExposureSheetServices ties the helpers
 * to the level types and has to run before the helpers are asked for.
 */
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"

#include "GUI/ExposureSheet/CThumbnailDrawingMgr.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_ExtendExposureDlg.h"
#include "GUI/ExposureSheet/DS_SoundMediaThumbnails.h"
#include "GUI/ExposureSheet/DS_PreviewManager.h"
#include "GUI/Resources/PR_UserColorSettings.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "GUI/Windows/GUT_ActionComboBox.h"
#include "GUI/Windows/GUT_HelperFactory.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace {

bool ItemGuiFlag(int n)
{
    return UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::BoolConfig_t(n), true);
}

UT_String ItemTr(const char* text)
{
    return UT_String(QCoreApplication::translate("DS_DopeSheetGridItem", text));
}

// Names that are this long or longer do not fit a cell.
constexpr int kLongName = 200;

// The message takes the place of the name in the cell, with the code on a second line.
UT_String TooLong(const char* code)
{
    return UT_String(ItemTr("Name Too Long.").ToQString() + QLatin1Char('\n') + QLatin1String(code));
}

// Gives a null pixmap when the image can't be loaded; the drawing code tests for that and leaves
// the picture out.
QPixmap LoadIcon(const char* name)
{
    const QImage image = RM_RenderResource::RM_LoadImage(UT_String(name), true);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

const AS_DopeSheetDrawingObj* DrawingAt(const AS_DrawingLevelObj* level, int frame)
{
    // The frame is tested before the cast, since -1 would turn into a huge unsigned frame. Callers
    // can therefore ask for frame - 1, or pass the result of a failed cast, without checks of
    // their own.
    return level && frame >= 0 ? level->GetDrawing(unsigned(frame)) : nullptr;
}

bool SameSuffix(const AS_DopeSheetDrawingObj* a, const AS_DopeSheetDrawingObj* b)
{
    // Drawings count as the same exposure when their names match, not their pointers. An empty
    // cell matches nothing, not even another empty cell.
    return a && b && a->GetNameSuffix() == b->GetNameSuffix();
}

AS_SoundLevel* Mutable(const AS_SoundLevel* level)
{
    // The painting code holds its level as const, while the sound queries are made through a
    // non-const pointer.
    return const_cast<AS_SoundLevel*>(level);
}

int ProjectFrameRate()
{
    // Without an open animation set, 24 frames a second is assumed.
    return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetFrameRate() : 24;
}

// Drawing, page and media names: no full stop, asterisk, slash, backslash,
// angle brackets, colon, question mark, double quote or bar.
QValidator* NameValidator(QObject* parent)
{
    // The validator matches the whole text, and the star lets an empty name through.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^.*/\\\\<>:?\"|]*")), parent);
}

QWidget* NameEditor(QWidget* parent, const UT_String& text)
{
    auto* editor = new GUT_LineEdit(text.ToQString(), parent, "DS_CellEditor");
    // The editor is the validator's parent, so the two are destroyed together.
    editor->setValidator(NameValidator(editor));
    return editor;
}

} // namespace

// The grid may be null. The item then behaves as if frames were rows and text, level names and
// timing bars were on, with thumbnails off.
DS_DopeSheetGridItem::DS_DopeSheetGridItem(DS_DopeSheetGrid* grid)
    : m_grid(grid)
    , m_lockIcon(LoadIcon("icons/DopeSheetLib/cell_lock.png"))
    , m_annotationIcon(LoadIcon("icons/cell_annot.png"))
{}

DS_DopeSheetGridItem::~DS_DopeSheetGridItem() = default;

AS_DopeSheetLevelObj* DS_DopeSheetGridItem::ElementAt(int element)
{
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    // The index counts visible elements of the eGroup3 order, not all elements of the scene.
    // Checking it here lets callers pass any column and test only for null.
    if (!order || element < 0 || element >= order->GetVisibleSize(AS_COVisIdx::eGroup3))
        return nullptr;
    return order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, element));
}

DS_GridItemTypeHelperAbstract* DS_DopeSheetGridItem::Helper(const AS_DopeSheetLevelObj* level) const
{
    // A null level gives a null helper, so callers test the helper and need no separate test of
    // the level before using it.
    return level ? GUT_HelperFactory::_instance.GetGridItemHelper(level->GetLevelType(), this) : nullptr;
}

QColor DS_DopeSheetGridItem::RowColor(int row)
{
    return row % 2 == 0 ? QColor(255, 255, 255) : QColor(237, 243, 254);
}

QSize DS_DopeSheetGridItem::sizeHint() const
{
    return QSize(100, m_grid && m_grid->GetShowThumbnail() ? 80 : 20);
}

void DS_DopeSheetGridItem::FrameElementOf(int row, int column, int& frame, int& element) const
{
    // With frames as rows, row 4 and column 2 mean frame 4 of element 2; otherwise they mean frame
    // 2 of element 4.
    const bool framesAsRows = !m_grid || m_grid->IsFramesAsRows();
    frame = framesAsRows ? row : column;
    element = framesAsRows ? column : row;
}

void DS_DopeSheetGridItem::paint(QPainter* painter, const QPalette& palette, int row, int column,
                                 const QRect& rect, bool selected)
{
    int frame = 0;
    int element = 0;
    FrameElementOf(row, column, frame, element);
    // createEditor is given no row or column and works from m_element and m_frame, so the item has
    // to be pointed at the cell here.
    SetFrameElement(frame, element);
    const bool current = m_grid && row == m_grid->currentRow() && column == m_grid->currentColumn();
    // The highlight, the row and the highlight colour must be set before the helper paints:
    // GetWaveSoundPixmap reads them to pick the background of its picture.
    m_highlighted = selected || current;
    m_row = row;
    m_highlight = palette.color(QPalette::Highlight);
    const bool styled = ItemGuiFlag(67);
    if (!m_grid || !m_grid->IsBackgroundTransparent()) {
        QBrush brush = m_highlighted ? palette.brush(QPalette::Highlight) : QBrush(RowColor(row));
        // A valid fill colour replaces the highlight brush as well as the row colour.
        if (styled && m_grid && m_grid->GetFillColor().isValid())
            brush = QBrush(m_grid->GetFillColor());
        painter->fillRect(rect, brush);
    }
    QPixmap overlay;
    if (m_grid) {
        overlay = m_highlighted ? m_grid->m_cellBkgImgFirstSelected : m_grid->m_cellBkgImgFirst;
        // Column 0 takes the first picture, odd columns the left one and even columns the right
        // one. The last picture is used only when the last column is odd: of 6 columns, column 5
        // gets it; of 5 columns, column 4 is even and gets the right one.
        if (styled && ItemGuiFlag(66) && frame != m_grid->currentRow()) {
            const bool last = column == m_grid->numCols() - 1;
            if (column == 0)
                overlay = m_highlighted ? m_grid->m_cellBkgImgFirstSelected : m_grid->m_cellBkgImgFirst;
            else if (column % 2 == 1)
                overlay = last ? (m_highlighted ? m_grid->m_cellBkgImgLastSelected : m_grid->m_cellBkgImgLast)
                               : (m_highlighted ? m_grid->m_cellBkgImgLeftSelected : m_grid->m_cellBkgImgLeft);
            else
                overlay = m_highlighted ? m_grid->m_cellBkgImgRightSelected : m_grid->m_cellBkgImgRight;
        }
        if (styled && !m_grid->m_cellBaseBkgImg.isNull())
            painter->drawPixmap(rect, m_grid->m_cellBaseBkgImg);
    }
    // The pen is set before the helper runs, because DrawText sets a font but no colour.
    painter->setPen(palette.color(QPalette::Text));
    AS_DopeSheetLevelObj* level = ElementAt(element);
    if (DS_GridItemTypeHelperAbstract* helper = Helper(level))
        helper->PaintLevel(painter, rect, level, frame);
    // The overlay goes over the level's contents but under the marks, so it can't cover the key
    // and sound icons.
    if (!overlay.isNull())
        painter->drawPixmap(rect, overlay);
    if (level && m_grid)
        PaintMarks(painter, rect, level, frame, element);
}

// Uses m_grid without testing it, so it may be called only with a grid, as paint does. The marks
// come in order: key, sound, recorded note.
void DS_DopeSheetGridItem::PaintMarks(QPainter* painter, const QRect& rect, AS_DopeSheetLevelObj* level, int frame,
                                      int element) const
{
    auto* drawings = dynamic_cast<AS_DrawingLevelObj*>(level);
    // A key of the element's own transformation, at the bottom-right corner.
    if (drawings && !m_grid->m_keyframeIconPixmap.isNull()) {
        const C3DFunction* path = drawings->GetPegMotionPath();
        // Key points are looked up relative to the level's first keyframe: with a first keyframe
        // of 2, frame 12 asks for point 10.
        if (path && path->IsKeyPoint(double(frame - drawings->GetFirstKeyframe()))) {
            const QPixmap& icon = m_grid->m_keyframeIconPixmap;
            // QRect's right and bottom are inclusive, hence the + 1: a 16 pixel icon in a cell
            // whose right is 99 covers 84 to 99.
            painter->drawPixmap(rect.right() - icon.width() + 1, rect.bottom() - icon.height() + 1, icon);
        }
    }
    // The marks below belong to one element position, taken from the settings. In any other column
    // this return skips the recorded note as well as the sound icons.
    if (element != UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::eSoundLevelPosition, 0))
        return;
    const auto atLeftBottom = [painter, &rect](const QPixmap& icon) {
        if (!icon.isNull())
            painter->drawPixmap(rect.left(), rect.bottom() - icon.height() + 1, icon);
    };
    // The imported and recorded sound tracks, the last of each name.
    const AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    const AS_CompositionOrder* order = cells.GetCompositionOrder();
    if (order) {
        const UT_String imported = UT_ConfigCore::GetDefaultLevelName(UT_ConfigCore::eSoundTrackImport);
        const UT_String recorded = UT_ConfigCore::GetDefaultLevelName(UT_ConfigCore::eSoundTrackRecord);
        AS_SoundLevel* tracks[2] = {nullptr, nullptr};
        for (int i = 0; i < order->GetSize(); ++i) {
            // A cast that fails costs a walk of the class tree: every cell of
            // this column asks about every element, so the kind comes first.
            AS_DopeSheetLevelObj* candidate = order->GetLevelPtr(unsigned(i));
            if (!candidate || candidate->GetLevelType() != eSoundLevel)
                continue;
            auto* sound = dynamic_cast<AS_SoundLevel*>(candidate);
            if (!sound)
                continue;
            if (sound->GetLevelName() == imported)
                tracks[0] = sound;
            else if (sound->GetLevelName() == recorded)
                tracks[1] = sound;
        }
        for (AS_SoundLevel* track : tracks) {
            if (!track)
                continue;
            std::vector<SE_SoundBufferIntrf*> buffers;
            track->GetBuffers(buffers);
            // A track counts only if it has buffers and a clip at this frame. Both tracks use the
            // same icon in the same place, so two hits look like one.
            if (!buffers.empty() && track->GetSoundCellAt(frame))
                atLeftBottom(m_grid->m_soundIconPixmap);
        }
    }
    // A recorded note on the exposed drawing.
    const AS_DopeSheetDrawingObj* drawing = drawings ? DrawingAt(drawings, frame) : nullptr;
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = cells.GetDopeSheet();
    // A drawing found here implies that drawings is not null, so it can be used for the key. The
    // icon shares the bottom-left corner with the sound icon and, coming later, is drawn over it.
    if (drawing && set && scene && set->GetSoundAnnotationsManager() &&
        set->GetSoundAnnotationsManager()->hasAnnotation(
            AS_DrawingKey(scene->GetId(), drawings->GetCommonLevelId(), drawing->GetDrawingId())))
        atLeftBottom(m_grid->m_recordedSoundIconPixmap);
}

void DS_DopeSheetGridItem::FillStripe(QPainter* painter, const QRect& rect, const AS_DopeSheetLevelObj* level) const
{
    PR_UserColorSettings* settings = PR_UserColorSettings::Of(CAnimationSetObj::s_pAS);
    if (!settings || !level)
        return;
    const AS_UserColorSettings::ColumnSettings column = settings->GetSettingForLevelObj(*level);
    // Both corners are inclusive, so the stripe is 2 pixels wide, 3 pixels in from the left edge,
    // and stops 2 pixels short of the top and bottom.
    painter->fillRect(QRect(QPoint(rect.left() + 3, rect.top() + 2), QPoint(rect.left() + 4, rect.bottom() - 2)),
                      QColor(column.red, column.green, column.blue));
}

void DS_DopeSheetGridItem::PaintDrawingLevel(QPainter* painter, const QRect& rect, const AS_DrawingLevelObj* level,
                                             int frame) const
{
    const AS_DopeSheetDrawingObj* drawing = DrawingAt(level, frame);
    const bool frameNumbers = ItemGuiFlag(3);
    // With frame numbers on, empty cells are written too; otherwise a cell without a drawing gets
    // no text and no picture.
    if (drawing || frameNumbers) {
        // The number replaces the drawing's name and counts from 1: frame 0 shows 1.
        const UT_String text = frameNumbers ? UT_String(QString::number(frame + 1)) : GetDrawingText(level, frame);
        // The strip is 19 pixels high: in a cell whose bottom is 79 it covers 60 to 78.
        const QRect bottomStrip(QPoint(rect.left() - 7, rect.bottom() - 19), QPoint(rect.right(), rect.bottom() - 1));
        QRect textRect = rect;
        if (drawing && m_grid && m_grid->GetShowThumbnail()) {
            const QPixmap picture = GetDrawingPixmap(level, frame);
            // The text moves to the strip only when there is a picture to make room for; without
            // one it keeps the whole cell.
            if (!picture.isNull()) {
                DrawPixmap(painter, rect, picture, frame);
                textRect = bottomStrip;
            }
        }
        if (!m_grid || m_grid->GetShowText()) {
            // Only frame numbers get this far without a drawing. They go to the strip, where the
            // numbers under thumbnails are.
            if (!drawing)
                textRect = bottomStrip;
            const bool note = m_grid && m_grid->GetShowNotes() && level && !level->GetCellAnnotation(frame).empty();
            DrawText(painter, textRect, text, drawing && drawing->IsDrawingLocked(), note);
        }
    }
    // Drawing levels leave the stripe out when this flag is on; sound and media levels paint it
    // regardless.
    if (!ItemGuiFlag(67))
        FillStripe(painter, rect, level);
}

void DS_DopeSheetGridItem::PaintSoundLevel(QPainter* painter, const QRect& rect, const AS_SoundLevel* level,
                                           int frame) const
{
    const UT_String text = GetSoundText(level, frame);
    QRect textRect = rect;
    if (m_grid && m_grid->GetShowThumbnail()) {
        // An empty cell gives a null pixmap and an empty text, which DrawPixmap and DrawText skip,
        // so only the stripe is left.
        DrawPixmap(painter, rect, GetSoundPixmap(level, frame), frame);
        textRect = QRect(QPoint(rect.left(), rect.bottom() - 19), QPoint(rect.right(), rect.bottom() - 1));
    }
    DrawText(painter, textRect, text, false, false);
    FillStripe(painter, rect, level);
}

void DS_DopeSheetGridItem::PaintMediaLevel(QPainter* painter, const QRect& rect, const AS_MediaLinkLevelObj* level,
                                           int frame) const
{
    // A frame with no media sequence gets the stripe alone.
    if (level && level->GetMediaSequenceUnderSeq(frame, 1)) {
        QRect textRect = rect;
        if (m_grid && m_grid->GetShowThumbnail()) {
            DrawPixmap(painter, rect, GetMediaPixmap(level, frame), frame);
            textRect = QRect(QPoint(rect.left(), rect.bottom() - 19), QPoint(rect.right(), rect.bottom() - 1));
        }
        DrawText(painter, textRect, GetMediaText(level, frame), false, false);
    }
    FillStripe(painter, rect, level);
}

UT_String DS_DopeSheetGridItem::GetDrawingText(const AS_DrawingLevelObj* level, int frame) const
{
    const AS_DopeSheetDrawingObj* drawing = DrawingAt(level, frame);
    if (!drawing)
        return UT_String();
    // A held drawing is named once and continued with bars: drawings 1, 1, 2 read as name, bar,
    // name. Frame 0 has nothing before it and shows its name.
    if ((!m_grid || m_grid->GetShowTimingAsBar()) && frame > 0 && SameSuffix(DrawingAt(level, frame - 1), drawing))
        return UT_String("|");
    const QString suffix = drawing->GetNameSuffix().ToQString();
    if (!m_grid || m_grid->GetShowLevelName()) {
        const QString name = level->GetLevelName().ToQString();
        // The extra 1 stands for the dash. A level name of 150 characters fits with a suffix of
        // 48, which makes 199, but not with one of 49.
        if (name.size() + suffix.size() + 1 < kLongName) {
            // The pattern is translatable, so each placeholder is searched for and may be absent.
            // Level A with suffix 3 gives A-3.
            QString text = ItemTr("%S-%S").ToQString();
            const int first = text.indexOf(QLatin1String("%S"));
            if (first >= 0)
                text.replace(first, 2, name);
            // The search resumes after the inserted level name, so a %S inside that name is not
            // mistaken for the second placeholder.
            const int second = text.indexOf(QLatin1String("%S"), first < 0 ? 0 : first + name.size());
            if (second >= 0)
                text.replace(second, 2, suffix);
            return UT_String(text);
        }
        return TooLong("[E1061]");
    }
    return suffix.size() < kLongName ? drawing->GetNameSuffix() : TooLong("[E1062]");
}

UT_String DS_DopeSheetGridItem::GetEditableDrawingText(const AS_DrawingLevelObj* level, int frame) const
{
    const AS_DopeSheetDrawingObj* drawing = DrawingAt(level, frame);
    // The editor starts from the bare suffix. The bar, the level name and the length message from
    // GetDrawingText are display only and must not end up in a rename.
    return drawing ? drawing->GetNameSuffix() : UT_String();
}

UT_String DS_DopeSheetGridItem::GetSoundText(const AS_SoundLevel* level, int frame) const
{
    if (!level)
        return UT_String();
    // Type 0 is lip-sync and type 1 is a wave clip; other types show nothing. GetSoundPixmap
    // splits the cells in the same way, so the two switches have to stay in step.
    switch (Mutable(level)->GetSoundCellType(frame)) {
    case 0:
        return GetLipSyncSoundText(level, frame);
    case 1:
        return GetWaveSoundText(level, frame);
    default:
        return UT_String();
    }
}

UT_String DS_DopeSheetGridItem::GetWaveSoundText(const AS_SoundLevel* level, int frame) const
{
    const AS_DopeSheetSoundCell* clip = level ? Mutable(level)->GetSoundCellAt(frame) : nullptr;
    // The frame is tested before it is cast to unsigned, as a negative one would become huge.
    return clip && frame >= 0 ? clip->GetExposureSymbole(static_cast<unsigned long>(frame), ProjectFrameRate())
                              : UT_String();
}

char DS_DopeSheetGridItem::MouthLetter(int code)
{
    // Codes 1 to 7 give A to G, so 3 is C; 0, 8 and negative codes give X.
    return code >= 1 && code <= 7 ? char('A' + code - 1) : 'X';
}

UT_String DS_DopeSheetGridItem::GetLipSyncSoundText(const AS_SoundLevel* level, int frame) const
{
    if (!level)
        return UT_String();
    const QString letter(QLatin1Char(MouthLetter(Mutable(level)->GetLipSyncInfo(frame))));
    UT_String name;
    Mutable(level)->GetLipSyncName(frame, name);
    if (name.empty())
        return UT_String(letter);
    // A named cell reads like "Hello ( B )"; a cell without a name shows the letter alone.
    return UT_String(name.ToQString() + QLatin1String(" ( ") + letter + QLatin1String(" )"));
}

UT_String DS_DopeSheetGridItem::GetEditableSoundText(const AS_SoundLevel* level, int frame) const
{
    UT_String name;
    if (level)
        Mutable(level)->GetLipSyncName(frame, name);
    // Only the name is offered for editing, without the mouth letter that GetLipSyncSoundText
    // adds. It stays empty for a null level.
    return name;
}

UT_String DS_DopeSheetGridItem::GetMediaText(const AS_MediaLinkLevelObj* level, int frame) const
{
    if (!level)
        return UT_String();
    const AS_MediaSequence* here = level->GetMediaSequenceUnderSeq(frame, 1);
    if ((!m_grid || m_grid->GetShowTimingAsBar()) && frame > 0 && here) {
        const AS_MediaSequence* before = level->GetMediaSequenceUnderSeq(frame - 1, 1);
        int a = 0;
        int b = 0;
        // A bar needs the same sequence number and the same media object on both frames. Number 4
        // held for two frames gives a bar on the second, while 4 followed by 5, or by number 4 of
        // another medium, shows the name.
        if (before && level->GetCellFrameSequence(frame, a) && level->GetCellFrameSequence(frame - 1, b) && a == b &&
            before->GetMediaObj() == here->GetMediaObj())
            return UT_String("|");
    }
    UT_String name;
    level->GetCellName(frame, name);
    return name.ToQString().size() < kLongName ? name : TooLong("[E1063]");
}

std::uint32_t DS_DopeSheetGridItem::Packed(const QColor& colour)
{
    // Red is the lowest byte and alpha is dropped: (255, 128, 0) packs to 255 + 128 * 256 = 33023.
    return std::uint32_t(colour.red()) + std::uint32_t(colour.green()) * 256u + std::uint32_t(colour.blue()) * 65536u;
}

QPixmap DS_DopeSheetGridItem::GetDrawingPixmap(const AS_DrawingLevelObj* level, int frame) const
{
    CThumbnailDrawingMgr* thumbnails = m_grid ? m_grid->GetThumbnailDrawingManager() : nullptr;
    AS_DopeSheetDrawingObj* drawing = level && frame >= 0 ? level->GetDrawing(unsigned(frame)) : nullptr;
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    // The thumbnail manager came from the grid, so passing this test also proves that m_grid is
    // not null for the lines below.
    if (!thumbnails || !drawing || !scene)
        return QPixmap();
    const int currentFrame = m_grid->IsFramesAsRows() ? m_grid->currentRow() : m_grid->currentColumn();
    bool outOfDate = false;
    // The outOfDate answer is not read afterwards, so a thumbnail reported as stale is still
    // shown. The last argument tells the manager whether the cell lies off the current frame.
    const CThumbnail* picture = thumbnails->getMostRecentThumbnail(
        scene->GetId(), level->GetCommonLevelId(), drawing, scene->GetPalList(), outOfDate, frame != currentFrame);
    return picture ? QPixmap(*picture) : QPixmap();
}

QPixmap DS_DopeSheetGridItem::GetSoundPixmap(const AS_SoundLevel* level, int frame) const
{
    if (!level)
        return QPixmap();
    switch (Mutable(level)->GetSoundCellType(frame)) {
    case 0:
        return GetLipSyncSoundPixmap(level, frame);
    case 1:
        return GetWaveSoundPixmap(level, frame);
    default:
        return QPixmap();
    }
}

QPixmap DS_DopeSheetGridItem::GetWaveSoundPixmap(const AS_SoundLevel* level, int frame) const
{
    // Uses the values stored by the latest paint, so the picture gets the background of the cell
    // being painted.
    const QColor background = m_highlighted ? m_highlight : RowColor(m_row);
    return DS_SoundThumbnailMgr::GetPixmap(level, frame, Packed(background));
}

QPixmap DS_DopeSheetGridItem::GetMediaPixmap(const AS_MediaLinkLevelObj* level, int frame) const
{
    if (!level || !level->GetMediaSequenceUnderSeq(frame, 1))
        return QPixmap();
    // Unlike wave clips, media pictures take the grid's base colour whether or not the cell is
    // highlighted, and white without a grid.
    const QColor base = m_grid ? m_grid->palette().color(QPalette::Base) : QColor(Qt::white);
    return DS_MediaThumbnailMgr::GetPixmap(level, frame, Packed(base));
}

QPixmap DS_DopeSheetGridItem::GetLipSyncSoundPixmap(const AS_SoundLevel* level, int frame) const
{
    if (!level || Mutable(level)->GetSoundCellType(frame) != 0)
        return QPixmap();
    // Code 2 loads the picture for mouth B, and codes outside 1 to 7 load the one for X, matching
    // the letter in the cell's text.
    const QString name = QStringLiteral("icons/LipSyncLib/Mouth%1_big.png")
                             .arg(QLatin1Char(MouthLetter(Mutable(level)->GetLipSyncInfo(frame))));
    return LoadIcon(name.toUtf8().constData());
}

void DS_DopeSheetGridItem::DrawPixmap(QPainter* painter, const QRect& rect, const QPixmap& pixmap, int frame) const
{
    if (pixmap.isNull())
        return;
    // This is one less than rect.width(), as right is inclusive. A 60 pixel picture in a 100 pixel
    // cell starts at (99 - 60) / 2 = 19.
    const int width = rect.right() - rect.left();
    const int height = rect.bottom() - rect.top();
    int x = (width - pixmap.width()) / 2;
    int y = (height - pixmap.height()) / 2;
    if (ItemGuiFlag(66)) {
        const int pictureSize = UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::eGridCellPictureSize, 0);
        const int columnWidth = UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::eColumnWidth, 0);
        // With this flag the vertical place comes from the settings for all frames, and the
        // centred y is dropped.
        y = (pictureSize - UT_Config<GUT_ConfigGUI>::GetInt(GUT_ConfigGUI::IntConfig_t(5), 0)) / 2;
        const bool lastOdd = m_grid && frame % 2 == 1 && frame == m_grid->numCols() - 1;
        // Frame 0 and an odd last frame stay centred across. Other odd frames are pushed right by
        // the difference of two settings and even ones start at the left edge, so the pictures of
        // frames 1 and 2 move towards each other.
        if (frame != 0 && !lastOdd)
            x = frame % 2 == 1 ? columnWidth - UT_Config<GUT_ConfigGUI>::GetInt(GUT_ConfigGUI::IntConfig_t(4), 0)
                               : 0;
    }
    painter->drawPixmap(rect.left() + x, rect.top() + y, pixmap);
}

void DS_DopeSheetGridItem::DrawText(QPainter* painter, const QRect& rect, const UT_String& text, bool lockIcon,
                                    bool annotationIcon) const
{
    // A missing icon counts as not wanted, so no room is kept for it in the text.
    const bool lock = lockIcon && !m_lockIcon.isNull();
    const bool note = annotationIcon && !m_annotationIcon.isNull();
    if (!text.empty()) {
        QRect textRect = rect;
        // The text keeps 5 pixels free on each side, plus the width of an icon there: a 12 pixel
        // lock moves its start from 5 to 17.
        textRect.setLeft(rect.left() + (lock ? m_lockIcon.width() + 5 : 5));
        textRect.setRight(rect.right() - (note ? m_annotationIcon.width() + 5 : 5));
        QFont font = painter->font();
        font.setPointSize(10);
        // The font change is undone after the text, so the painter goes on with its own font.
        painter->save();
        painter->setFont(font);
        GUT_DrawText::DrawCenteredTextWithElipsis(*painter, textRect, text.ToQString());
        painter->restore();
    }
    if (lock)
        painter->drawPixmap(rect.left() + 5, rect.top() + 3, m_lockIcon);
    // Leaves 5 pixels free on the right, to mirror the lock: with a right edge of 99, a 12 pixel
    // icon covers 83 to 94.
    if (note)
        painter->drawPixmap(rect.right() - 4 - m_annotationIcon.width(), rect.top() + 3, m_annotationIcon);
}

QWidget* DS_DopeSheetGridItem::createEditor(QWidget* parent) const
{
    AS_DopeSheetLevelObj* level = ElementAt(m_element);
    DS_GridItemTypeHelperAbstract* helper = Helper(level);
    // Works on the cell last stored in the item. A null result means that the cell has no level,
    // no helper or nothing to edit.
    return helper ? helper->CreateEditor(parent, level, m_frame) : nullptr;
}

void DS_DopeSheetGridItem::setContentFromEditor(QWidget* editor)
{
    // Static, so one flag covers all items. A second commit that arrives while a rename is still
    // running is dropped instead of renaming again.
    static bool renaming = false;
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (renaming || !line || !m_grid)
        return;
    renaming = true;
    // The key is read at the moment of the commit, and decides whether the whole exposure is
    // renamed or not.
    const bool wholeExposure = PL_Keyboard::Flags(true).IsRenameExposureKeyPressed();
    m_grid->LWGRenameCell(nullptr, UT_String(line->text()), wholeExposure);
    renaming = false;
}

void DS_DopeSheetGridItem::ShowContextMenu(int row, int column, const QPoint& globalPos)
{
    int frame = 0;
    int element = 0;
    FrameElementOf(row, column, frame, element);
    SetFrameElement(frame, element);
    AS_DopeSheetLevelObj* level = ElementAt(element);
    DS_GridItemTypeHelperAbstract* helper = Helper(level);
    std::vector<QAction*> extra;
    // The helper may add actions to extra while it prepares the menu; those are the ones looked up
    // after the menu closes.
    QMenu* menu = helper ? helper->ShowContextMenu(level, frame, extra) : nullptr;
    if (!menu)
        return;
    QAction* chosen = menu->exec(globalPos);
    const auto at = std::find(extra.begin(), extra.end(), chosen);
    // Only entries from the third on are imported as sounds, with the action's text as the
    // argument: in a list of three, just the last qualifies. Closing the menu without a choice
    // gives null and does nothing.
    if (chosen && at != extra.end() && at - extra.begin() >= 2 && m_grid)
        m_grid->LWGImportSound(nullptr, UT_String((*at)->text()));
}

void DS_DopeSheetGridItem::ShowTopContextMenu(int element, const QPoint& globalPos)
{
    AS_DopeSheetLevelObj* level = ElementAt(element);
    DS_GridItemTypeHelperAbstract* helper = Helper(level);
    if (QMenu* menu = helper ? helper->ShowTopContextMenu(level) : nullptr)
        menu->exec(globalPos);
}

bool DS_DopeSheetGridItem::IsDragExposureZone(const QPoint& contentsPos, int row, int column) const
{
    if (!m_grid)
        return false;
    int frame = 0;
    int element = 0;
    FrameElementOf(row, column, frame, element);
    const QRect cell = m_grid->cellGeometry(row, column);
    // The zone is the cell's bottom 4 pixels, both ends included: y 16 to 19 in a cell whose
    // bottom is 19. The test is vertical whichever way the sheet is turned.
    if (contentsPos.y() < cell.bottom() - 3 || contentsPos.y() > cell.bottom())
        return false;
    auto* level = dynamic_cast<const AS_DrawingLevelObj*>(ElementAt(element));
    if (!level || (level->GetLevelType() != eVectorDrawingLevel && level->GetLevelType() != eBitmapLevel &&
                   level->GetLevelType() != ePageLevel))
        return false;
    const AS_DopeSheetDrawingObj* drawing = DrawingAt(level, frame);
    // Only the last cell of an exposure can be dragged: the next frame must hold another drawing
    // or none.
    return drawing && !SameSuffix(DrawingAt(level, frame + 1), drawing);
}

int DS_DopeSheetGridItem::GetStartOfGroup(int row, int column) const
{
    int frame = 0;
    int element = 0;
    FrameElementOf(row, column, frame, element);
    auto* level = dynamic_cast<const AS_DrawingLevelObj*>(ElementAt(element));
    const AS_DopeSheetDrawingObj* drawing = DrawingAt(level, frame);
    if (!drawing)
        return frame;
    // Steps back while the name stays the same: with drawings 1, 1, 1, 2, frame 2 leads to frame
    // 0. An empty cell is its own start, and the result is a frame, not a row.
    while (frame > 0 && SameSuffix(DrawingAt(level, frame - 1), drawing))
        --frame;
    return frame;
}

void DS_DopeSheetGridItem::SelectSoundAt(int first, int second, int element)
{
    auto* level = dynamic_cast<AS_SoundLevel*>(ElementAt(element));
    if (!level || !m_grid || (first < 0 && second < 0))
        return;
    // A first frame of 0 or more wins over the second. For a clip from 10 up to but not including
    // 20, first 14 selects 10 to 14, while first -1 with second 14 selects 14 to 19.
    const int at = first >= 0 ? first : second;
    const AS_DopeSheetSoundCell* clip = level->GetSoundCellAt(at);
    if (!clip)
        return;
    const int from = first >= 0 ? int(clip->GetStartFrame()) : second;
    // Stop frames are exclusive: the clip's last frame is one before.
    const int to = first >= 0 ? first : int(clip->GetStopFrame()) - 1;
    // The old selection is dropped only once a clip has been found, so a miss leaves it alone.
    m_grid->clearSelection();
    if (m_grid->IsFramesAsRows())
        m_grid->selectCells(from, element, to, element);
    else
        m_grid->selectCells(element, from, element, to);
}

void DS_DopeSheetGridItem::SelectSoundAt(int frame, int element)
{
    auto* level = dynamic_cast<AS_SoundLevel*>(ElementAt(element));
    // Selects the whole clip around the frame, but only for wave cells; a lip-sync cell keeps the
    // current selection.
    if (!level || !m_grid || level->GetSoundCellType(frame) != 1)
        return;
    const AS_DopeSheetSoundCell* clip = level->GetSoundCellAt(frame);
    if (!clip)
        return;
    const int from = int(clip->GetStartFrame());
    // The stop frame is exclusive, so a clip from 10 to 20 selects frames 10 to 19.
    const int to = int(clip->GetStopFrame()) - 1;
    m_grid->clearSelection();
    if (m_grid->IsFramesAsRows())
        m_grid->selectCells(from, element, to, element);
    else
        m_grid->selectCells(element, from, element, to);
}

// The menus belong to the grid and are looked up by name on each call; without a grid there is
// none, and callers have to accept null.
QMenu* DS_DopeSheetGridItem::GetDrawingMenu() const { return m_grid ? m_grid->GetMenu("drawing") : nullptr; }
QMenu* DS_DopeSheetGridItem::GetImageMenu() const { return m_grid ? m_grid->GetMenu("image") : nullptr; }
QMenu* DS_DopeSheetGridItem::GetMediaMenu() const { return m_grid ? m_grid->GetMenu("media") : nullptr; }
QMenu* DS_DopeSheetGridItem::GetSoundMenu() const { return m_grid ? m_grid->GetMenu("sound") : nullptr; }
QMenu* DS_DopeSheetGridItem::GetLipSyncMenu() const { return m_grid ? m_grid->GetMenu("lipsync") : nullptr; }
QMenu* DS_DopeSheetGridItem::GetTopElementMenu() const { return m_grid ? m_grid->GetMenu("elementTop") : nullptr; }
QMenu* DS_DopeSheetGridItem::GetTopSoundMenu() const { return m_grid ? m_grid->GetMenu("soundTop") : nullptr; }
QMenu* DS_DopeSheetGridItem::GetTopLipSyncMenu() const { return m_grid ? m_grid->GetMenu("lipsyncTop") : nullptr; }

QMenu* DS_GridItemElementHelperImpl::ShowTopContextMenu(AS_DopeSheetLevelObj*)
{
    return GetGridItem() ? GetGridItem()->GetTopElementMenu() : nullptr;
}

void DS_GridItemDrawingHelperImpl::PaintLevel(QPainter* painter, const QRect& rect, const AS_DopeSheetLevelObj* level,
                                              int frame)
{
    // A level of the wrong class arrives as null, which PaintDrawingLevel accepts: it then paints
    // at most the frame number.
    if (GetGridItem())
        GetGridItem()->PaintDrawingLevel(painter, rect, dynamic_cast<const AS_DrawingLevelObj*>(level), frame);
}

QWidget* DS_GridItemDrawingHelperImpl::CreateEditor(QWidget* parent, const AS_DopeSheetLevelObj* level, int frame)
{
    if (!GetGridItem())
        return nullptr;
    return NameEditor(parent,
                      GetGridItem()->GetEditableDrawingText(dynamic_cast<const AS_DrawingLevelObj*>(level), frame));
}

QMenu* DS_GridItemVectorHelperImpl::ShowContextMenu(AS_DopeSheetLevelObj*, int, std::vector<QAction*>&)
{
    return GetGridItem() ? GetGridItem()->GetDrawingMenu() : nullptr;
}

QMenu* DS_GridItemBitmapHelperImpl::ShowContextMenu(AS_DopeSheetLevelObj*, int, std::vector<QAction*>&)
{
    return GetGridItem() ? GetGridItem()->GetImageMenu() : nullptr;
}

void DS_GridItemSoundHelperImpl::PaintLevel(QPainter* painter, const QRect& rect, const AS_DopeSheetLevelObj* level,
                                            int frame)
{
    if (GetGridItem())
        GetGridItem()->PaintSoundLevel(painter, rect, dynamic_cast<const AS_SoundLevel*>(level), frame);
}

QWidget* DS_GridItemSoundHelperImpl::CreateEditor(QWidget* parent, const AS_DopeSheetLevelObj* level, int frame)
{
    auto* sound = const_cast<AS_SoundLevel*>(dynamic_cast<const AS_SoundLevel*>(level));
    // Only lip-sync cells, type 0, have a name to edit; wave clips and empty cells get no editor.
    if (!GetGridItem() || !sound || sound->GetSoundCellType(frame) != 0)
        return nullptr;
    return NameEditor(parent, GetGridItem()->GetEditableSoundText(sound, frame));
}

QMenu* DS_GridItemSoundHelperImpl::ShowContextMenu(AS_DopeSheetLevelObj* level, int frame,
                                                   std::vector<QAction*>& actions)
{
    const DS_DopeSheetGridItem* item = GetGridItem();
    auto* sound = dynamic_cast<AS_SoundLevel*>(level);
    if (!item)
        return nullptr;
    // Lip-sync levels have a menu of their own, which never receives recent sounds.
    if (sound && sound->ContainLipSync())
        return item->GetLipSyncMenu();
    QMenu* menu = item->GetSoundMenu();
    // The same menu serves many cells, so the recent sounds of its last showing are removed first,
    // even when none are put back.
    item->ClearRecentSoundMenuItems(menu);
    UT_String name;
    // Recent sounds are offered only where GetCellName finds nothing for the frame. The inserted
    // actions are passed back through the list, where ShowContextMenu looks for the chosen one.
    if (sound && !sound->GetCellName(frame, name))
        item->InsertRecentSoundMenuItems(menu, actions);
    return menu;
}

QMenu* DS_GridItemSoundHelperImpl::ShowTopContextMenu(AS_DopeSheetLevelObj* level)
{
    const DS_DopeSheetGridItem* item = GetGridItem();
    auto* sound = dynamic_cast<AS_SoundLevel*>(level);
    if (!item)
        return nullptr;
    // A level that isn't a sound level falls through to the plain sound menu.
    return sound && sound->ContainLipSync() ? item->GetTopLipSyncMenu() : item->GetTopSoundMenu();
}

void DS_GridItemMediaHelperImpl::PaintLevel(QPainter* painter, const QRect& rect, const AS_DopeSheetLevelObj* level,
                                            int frame)
{
    if (GetGridItem())
        GetGridItem()->PaintMediaLevel(painter, rect, dynamic_cast<const AS_MediaLinkLevelObj*>(level), frame);
}

QMenu* DS_GridItemMediaHelperImpl::ShowContextMenu(AS_DopeSheetLevelObj*, int, std::vector<QAction*>&)
{
    return GetGridItem() ? GetGridItem()->GetMediaMenu() : nullptr;
}

namespace {
// Turns a helper class into a function the factory can store; each call makes a new helper bound
// to the given item.
template <class Helper>
GUT_HelperFactory::Maker MakerOf()
{
    return [](const DS_DopeSheetGridItem* item) { return new Helper(item); };
}
} // namespace

void DS_InstallExposureSheetServices()
{
    GUT_HelperFactory& factory = GUT_HelperFactory::_instance;
    factory.RegisterHelperKind(eVectorDrawingLevel, MakerOf<DS_GridItemVectorHelperImpl>());
    factory.RegisterHelperKind(eBitmapLevel, MakerOf<DS_GridItemBitmapHelperImpl>());
    factory.RegisterHelperKind(eSoundLevel, MakerOf<DS_GridItemSoundHelperImpl>());
    factory.RegisterHelperKind(eMediaLinkLevel, MakerOf<DS_GridItemMediaHelperImpl>());
    // Pages share the vector helper, so they get the same painting, name editor and drawing menu
    // as vector drawings.
    factory.RegisterHelperKind(ePageLevel, MakerOf<DS_GridItemVectorHelperImpl>());
    GUT_PreviewCacheInterface::Install(DS_PreviewManager::instance());
    // Create is static, so the commands can ask for the dialog without this code handing them an
    // instance.
    DS_ExtendExposureDlgInterface::InstallFactory(&DS_ExtendExposureDlg::Create);
}

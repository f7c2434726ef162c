/*
 * Draws a sound level as a row of frame cells in a graphics scene, with the sound clips on top,
 * and lets the user select, drag and delete clips. A track finds its level by id at each use,
 * reads the clip buffers and builds a cell for each clip that has sound data, with a picture where
 * the sound offers a usable one. A press on a clip selects it and moves the global cell iterator;
 * a long enough sideways move hides it and hands a drag object to the view, while the track's
 * ghost methods preview the drop. Frames and pixels are converted through the configured pitch, so
 * a cell's x position also tells its frame. Deleting goes the other way: an edited clip list is
 * run as a command through the undo manager.
 */
#include "GUI/Timeline/TL_SoundTrackItems.h"

#include "GUI/SoundEditor/SE_EditSoundLevelCmd.h"
#include "GUI/Timeline/Base/TL_DDDragObject.h"
#include "GUI/Timeline/TL_TimelineGraphicsView.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

AS_GlobalCellIteratorObservable& SoundTrackGlobal()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// Gives the first timeline view showing the item's scene. The result is null for a null item, an
// item in no scene, or a scene shown only by other kinds of view, so callers have to test it.
TL_TimelineGraphicsView* SoundTrackViewOf(const QGraphicsItem* item)
{
    QGraphicsScene* scene = item ? item->scene() : nullptr;
    if (!scene)
        return nullptr;
    for (QGraphicsView* view : scene->views())
        if (auto* track = qobject_cast<TL_TimelineGraphicsView*>(view))
            return track;
    return nullptr;
}

CAnimationSetObj* SoundTrackProject(const QGraphicsItem* item)
{
    TL_TimelineGraphicsView* view = SoundTrackViewOf(item);
    // The view's own animation set wins; the global one serves when there is no timeline view or
    // it holds no set. The result can still be null if the global pointer is.
    return view && view->GetAnimationSet() ? view->GetAnimationSet() : CAnimationSetObj::s_pAS;
}

AS_SoundLevel* SoundLevelInCurrentScene(DopeSheetLevelId id)
{
    AS_SPCompositionOrder* order = SoundTrackGlobal().GetCompositionOrder();
    const int index = order ? order->GetIdxFromLevelId(id) : -1;
    // An unknown id, or a missing composition order, gives index -1 and so null. The cast also
    // gives null when the id belongs to a level that is not a sound level.
    return index < 0 ? nullptr : dynamic_cast<AS_SoundLevel*>(order->GetLevelPtr(unsigned(index)));
}

// Seconds of the clip's sound; 0 when its format cannot be known.
float SoundSeconds(SE_SoundBufferIntrf* buffer, const UT_SharedPtr<SE_SoundData>& sound)
{
    SE_SoundData::SoundFormat format;
    if (sound && sound->GetSoundFormat(format))
        return format.duration;
    // The loaded sound is asked first, the buffer second. A buffer that cannot tell its format yet
    // is made to compute it and is then asked once more, so the computation runs only when needed.
    if (buffer && (buffer->GetSoundFormat(format) || (buffer->ComputeFormat() && buffer->GetSoundFormat(format))))
        return format.duration;
    return 0.0f;
}

// Whole frames a sound fills; a sound exactly n frames long is n frames,
// whatever the float rounding of its duration.
int NaturalFrames(float seconds, float rate)
{
    // The small amount taken off before rounding up absorbs float noise: 2 s at 24 frames gives
    // 48, and so does 48.00001, which would otherwise become 49. A real remainder still counts:
    // 1.01 s at 24 is 24.24 and fills 25 frames. A negative duration gives 0.
    return std::max(0, int(std::ceil(double(seconds) * double(rate) - 1e-4)));
}

} // namespace

TL_SoundTrackGeometry TL_SoundTrackGeometry::FromConfig()
{
    using Config = UT_Config<GUT_ConfigGUI>;
    TL_SoundTrackGeometry g;
    // Each value falls back to 0, so a missing cell width makes IsUsable() false and the callers
    // that divide by the width or the pitch stop early.
    g.trackHeight = Config::GetInt(GUT_ConfigGUI::eSoundTrackHeight, 0);
    g.cellWidth = Config::GetInt(GUT_ConfigGUI::eSoundTrackCellWidth, 0);
    g.cellHeight = Config::GetInt(GUT_ConfigGUI::eSoundTrackCellHeight, 0);
    g.cellSpacing = Config::GetInt(GUT_ConfigGUI::eSoundTrackCellSpacing, 0);
    return g;
}

QImage TL_TemplateImage(int width, int height, int format, unsigned length, const unsigned char* bytes)
{
    using Image = DD_DragObject::TemplateImageBufferStruct;
    // Formats that need a colour table are turned away because only pixel bytes are passed in.
    // RowsFit has to succeed before any row size is worked out, since the QImage below reads
    // straight from the caller's bytes.
    if (!bytes || width <= 0 || height <= 0 || format == QImage::Format_Mono || format == QImage::Format_MonoLSB
        || format == QImage::Format_Indexed8 || !Image::RowsFit(unsigned(width), unsigned(height), format, length))
        return QImage();
    // The sum is done in 64 bits, so a large width times the bits per pixel cannot overflow an
    // int.
    const qint64 bits = qint64(width) * Image::BitsPerPixel(format);
    const qint64 packed = (bits + 7) / 8;
    // The byte count decides the row layout. With 5 pixels of 24 bits a row is 15 bytes packed or
    // 16 padded; for 2 rows, a length of 30 selects 15 and any other accepted length selects 16.
    const qint64 bytesPerLine = qint64(length) == packed * height ? packed : (bits + 31) / 32 * 4;
    if (bytesPerLine > INT_MAX)
        return QImage();
    // The copy owns its pixels; the record may go first.
    return QImage(bytes, width, height, int(bytesPerLine), QImage::Format(format)).copy();
}

TL_GraphicsRectItem::~TL_GraphicsRectItem() = default;

// Tracks.

TL_SoundTrackLevelGraphicsItem::TL_SoundTrackLevelGraphicsItem(DopeSheetLevelId level)
    : m_level(level)
{
    m_itemKind = eTrackItem;
    InitTrack();
}

void TL_SoundTrackLevelGraphicsItem::InitTrack()
{
    setAcceptDrops(true);
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    setPen(Qt::NoPen);
    // The width of 100 is a starting value that AdjustTrackWidth replaces; the height comes from
    // the configuration.
    setRect(0, 0, 100.0, TL_SoundTrackGeometry::FromConfig().trackHeight);
    setPos(0, 0);
}

QPointF TL_SoundTrackLevelGraphicsItem::GetCellPositionForFrame(int frame) const
{
    const TL_SoundTrackGeometry g = TL_SoundTrackGeometry::FromConfig();
    // The x is the frame times the pitch and the y centres the cell in the track. With cells 10
    // wide and 30 high, spacing 2 and a track height of 40, frame 3 lies at (36, 5). Methods that
    // turn an x back into a frame divide by the same pitch.
    return QPointF(float(frame) * g.Pitch(), (float(g.trackHeight) - float(g.cellHeight)) * 0.5f);
}

void TL_SoundTrackLevelGraphicsItem::AdjustTrackWidth(float width)
{
    prepareGeometryChange();
    QRectF r = rect();
    r.setWidth(width);
    setRect(r);
    // Runs after the new rectangle is set, because the number of background cells is read from it.
    UpdateBackgroundSoundTrackCellItems();
}

void TL_SoundTrackLevelGraphicsItem::UpdateBackgroundSoundTrackCellItems()
{
    const TL_SoundTrackGeometry g = TL_SoundTrackGeometry::FromConfig();
    if (!g.IsUsable())
        return;
    // The count divides by the cell width alone, not by the pitch, so with a positive spacing the
    // row runs past the track's right edge. A width of 105 with cells of 10 gives 11 cells.
    const int n = int(std::ceil(double(int(rect().width())) / double(g.cellWidth)));
    // The keys run from 0 without gaps, so the map's size is the next frame to create. Calling
    // this again adds just the missing cells, and a track made narrower keeps those it has.
    for (int i = int(m_backgroundCells.size()); i < n; ++i) {
        auto* cell = new TL_SoundTrackCellGraphicsItem(this, m_level, TL_SoundTrackCellGraphicsItem::eBackgroundCell,
                                                       g.cellWidth, g.cellHeight, g.cellSpacing, i, i + 1, i + 1,
                                                       false);
        m_backgroundCells.emplace_hint(m_backgroundCells.end(), i, cell);
        cell->UpdateCellPosition(GetCellPositionForFrame(i));
    }
}

AS_SoundLevel* TL_SoundTrackLevelGraphicsItem::GetSoundLevel() const
{
    return SoundLevelInCurrentScene(m_level);
}

void TL_SoundTrackLevelGraphicsItem::InitTrackLevelGraphicsItems()
{
    UpdateBackgroundSoundTrackCellItems();
    const TL_SoundTrackGeometry g = TL_SoundTrackGeometry::FromConfig();
    AS_SoundLevel* level = GetSoundLevel();
    CAnimationSetObj* project = SoundTrackProject(this);
    if (!level || !g.IsUsable())
        return;
    // Without a project the sound level's static frame rate is used, so natural lengths can still
    // be worked out.
    const float rate = float(project ? project->GetFrameRate() : AS_SoundLevel::GetFrameRate());
    std::vector<SE_SoundBufferIntrf*> buffers;
    level->GetBuffers(buffers);
    for (SE_SoundBufferIntrf* buffer : buffers) {
        if (!buffer)
            continue;
        const SE_SoundBufferDesc desc = buffer->GetProperties();
        const int start = int(desc.m_startFrame);
        const int stop = int(desc.m_stopFrame);
        UT_SharedPtr<SE_SoundData> sound = level->GetSoundData(start);
        // A clip whose sound data cannot be fetched gets no cell at all.
        if (!sound)
            continue;
        const auto natural = static_cast<unsigned>(NaturalFrames(SoundSeconds(buffer, sound), rate));
        // The natural end is where the whole sound would finish. A clip starting at frame 10 with
        // 1 s of sound at 24 frames ends naturally at 34; if its stop frame is 30 it is created as
        // cut and drawn with the torn edge.
        const int naturalEnd = start + int(natural);
        auto* cell = new TL_SoundTrackCellGraphicsItem(this, m_level, TL_SoundTrackCellGraphicsItem::eSoundCell,
                                                       g.cellWidth, g.cellHeight, g.cellSpacing, start, stop,
                                                       naturalEnd, stop != naturalEnd);
        m_soundCells.emplace(start, cell);
        cell->UpdateCellPosition(GetCellPositionForFrame(start));
        if (const DD_DragObject::TemplateImageBufferStruct* image = sound->GetTemplateImageBuffer()) {
            // The length passed on is the smaller of the recorded byte count and the bytes really
            // held, so a record that claims too much cannot cause a read past the vector.
            const QImage picture = TL_TemplateImage(image->width, image->height, image->format,
                                                    unsigned(std::min<std::size_t>(image->byteCount, image->pixels.size())),
                                                    image->pixels.empty() ? nullptr : image->pixels.data());
            if (!picture.isNull()) {
                const QPixmap pixmap = QPixmap::fromImage(
                    picture.scaledToHeight(picture.height() / 2, Qt::FastTransformation));
                auto* item = new TL_PixmapGraphicsItem(cell, pixmap);
                // The picture is a child of the cell, so this position is relative to the cell and
                // the picture moves with it. It is centred vertically: 20 pixels high in a cell of
                // 30 gives y = 5.
                item->UpdateCellPosition(QPointF(0, (float(pixmap.height()) - float(cell->rect().height())) * -0.5f));
                m_pictures.emplace(start, item);
            }
        }
    }
}

void TL_SoundTrackLevelGraphicsItem::UpdateTrackLevelGraphicsItems()
{
    // Until the event loop deletes them they stay in the scene: hidden,
    // they are no obstacle to a ghost.
    for (auto& [frame, item] : m_pictures)
        item->deleteLater();
    // Pictures were queued for deletion first, so each one goes before the cell that is its
    // parent.
    for (auto& [frame, cell] : m_soundCells) {
        cell->setVisible(false);
        cell->deleteLater();
    }
    // The maps have to be empty before the rebuild, because emplace keeps an existing entry and
    // would leave pointers to dying items in place. Background cells stay; the rebuild only adds
    // to them.
    m_pictures.clear();
    m_soundCells.clear();
    InitTrackLevelGraphicsItems();
}

bool TL_SoundTrackLevelGraphicsItem::HasSelectedSoundItem() const
{
    return std::any_of(m_soundCells.begin(), m_soundCells.end(),
                       [](const auto& entry) { return entry.second->isSelected(); });
}

void TL_SoundTrackLevelGraphicsItem::UpdateSoundTrackAllCellItemsSelection(bool selected)
{
    for (auto& [frame, cell] : m_soundCells)
        cell->SetSelectedCellItem(selected);
}

bool TL_SoundTrackLevelGraphicsItem::EmptyCells(std::vector<AS_DopeSheetSoundCell>& clips, int frame)
{
    // The stop frame is exclusive: a clip from 10 to 20 covers frames 10 to 19.
    for (auto it = clips.begin(); it != clips.end(); ++it)
        if (it->GetStartFrame() <= frame && frame < it->GetStopFrame()) {
            // The buffer is freed while the entry that points to it still exists. The method then
            // returns at once, since erasing makes the iterator invalid; if several clips cover
            // the frame, only the first goes.
            delete it->GetSoundBuffer();
            clips.erase(it);
            return true;
        }
    qCDebug(cvnDiagnostics) << "SOUND BUFFER NOT FOUND!!!";
    return false;
}

void TL_SoundTrackLevelGraphicsItem::RemoveSelectedSoundItem()
{
    AS_SoundLevel* level = GetSoundLevel();
    CAnimationSetObj* project = SoundTrackProject(this);
    const TL_SoundTrackGeometry g = TL_SoundTrackGeometry::FromConfig();
    UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    // Everything is checked before the clip list is fetched, so a missing level, undo manager or
    // scene, or an unusable pitch, leaves the level untouched.
    if (!level || !undo || !scene || !g.IsUsable())
        return;
    std::vector<AS_DopeSheetSoundCell> clips;
    level->GetSoundCellList(clips);
    // The frame to remove comes from the cell's current x, not from its stored start: x = 36 with
    // a pitch of 12 is frame 3. Only the local clip list changes here; the level is edited through
    // the command below.
    for (auto& [frame, cell] : m_soundCells)
        if (cell->isSelected())
            EmptyCells(clips, int(std::floor(cell->pos().x() / g.Pitch())));
    // The command is a local object lent to the undo manager for the call, and it ends with this
    // method. It carries the complete list of remaining clips, so several selected clips go in one
    // undo step.
    SE_EditSoundLevelCmd edit(project, m_level, AS_CellIterator(SoundTrackGlobal()), clips, level->IsStreamed(),
                              scene->GetId());
    undo->ExecuteBorrowed(
        edit, UT_String(QCoreApplication::translate("TL_SoundTrackLevelGraphicsItem", "Edit Sound Element")));
}

void TL_SoundTrackLevelGraphicsItem::CheckToExpendOrShrinkSoundCells()
{
    int ghostStart = 0;
    int ghostEnd = 0;
    // The ghost's place is read once before the loop. When it stands on no background cell, no
    // clip is shortened for it.
    const bool onFrame = GetGhostCellDropInfo(ghostStart, ghostEnd);
    for (auto& [frame, cell] : m_soundCells) {
        // A shortened clip grows back up to the next visible clip. A clip at 0 to 10 with natural
        // end 30 grows to 20 if the next starts there, or to 30 if none follows, because
        // SetEndFrame caps INT_MAX at the natural end. A clip hidden by its own drag does not
        // count, so its neighbour can fill the gap.
        if (cell->NeedToBeExpanded()) {
            int target = INT_MAX;
            for (auto& [otherFrame, other] : m_soundCells)
                if (other->isVisible() && other->GetStartFrame() >= cell->GetEndFrame())
                    target = std::min(target, other->GetStartFrame());
            if (cell->GetEndFrame() < target)
                cell->SetEndFrame(target, true);
        }
        // This comes after the growing step, so a clip that has just grown over the ghost's start
        // is trimmed back to it. A clip that starts on the ghost's own first frame keeps its
        // length.
        if (onFrame && cell->GetStartFrame() < ghostStart && ghostStart < cell->GetEndFrame())
            cell->SetEndFrame(ghostStart, true);
    }
}

void TL_SoundTrackLevelGraphicsItem::CreateSoundTrackDragCellGhost(const QPointF& position, int frame, long start,
                                                                   long end, bool internal)
{
    // Drops an earlier ghost first; a track has at most one, and the old pointer would be lost
    // otherwise.
    DeleteSoundTrackDragCellGhost();
    const TL_SoundTrackGeometry g = TL_SoundTrackGeometry::FromConfig();
    if (!g.IsUsable())
        return;
    CAnimationSetObj* project = SoundTrackProject(this);
    const float rate = float(project ? project->GetFrameRate() : AS_SoundLevel::GetFrameRate());
    int natural = 0;
    // For a drag inside the track the full length comes from the sound at the given frame, and
    // stays 0 if there is none. For other drags it is worked out from the range: start 0, end 6 at
    // 24 frames gives 24 * 6 / 12 = 12.
    if (internal) {
        if (AS_SoundLevel* level = GetSoundLevel())
            if (UT_SharedPtr<SE_SoundData> sound = level->GetSoundData(frame))
                natural = NaturalFrames(SoundSeconds(level->GetBufferAt(frame), sound), rate);
    } else {
        natural = int(std::ceil(rate * float(end - start) / 12.0f));
    }
    // The natural end passed here is a plain length with no start added, in the same terms as the
    // distances CheckToExpendOrShrinkGhostSoundCell gives to SetEndFrame.
    m_ghost = new TL_SoundTrackCellGraphicsItem(this, m_level, TL_SoundTrackCellGraphicsItem::eGhostCell, g.cellWidth,
                                                g.cellHeight, g.cellSpacing, int(start), int(end), natural, false);
    QPointF place = GetCellPositionForFrame(0);
    place.setX(position.x());
    // The ghost has to be selected: GetSelectedItemBackgroundCell returns null for an unselected
    // cell, and then no drop position would be found.
    m_ghost->SetSelectedCellItem(true);
    m_ghost->SetDragStartPosition(place);
    qCDebug(cvnDiagnostics) << "Track Item Initial Position: " << place;
    // UpdateCellPosition stores the y before moving. A plain setPos would not do here, since
    // itemChange replaces any y with the stored one, which is still 0 on a new ghost.
    m_ghost->UpdateCellPosition(place);
}

void TL_SoundTrackLevelGraphicsItem::MoveSoundTrackGhostCellItem(const QPointF& position)
{
    if (!m_ghost)
        return;
    // The position passes through itemChange, which keeps the ghost in its row and stops it at the
    // track's left edge. Only the x of the argument matters once the ghost is in a scene.
    m_ghost->setPos(position);
    m_ghost->update();
}

void TL_SoundTrackLevelGraphicsItem::DeleteSoundTrackDragCellGhost()
{
    if (!m_ghost)
        return;
    m_ghost->SetSelectedCellItem(false);
    // Deletion waits for the event loop, so the ghost is hidden now to keep it out of the
    // collision tests, and the pointer is cleared at once so that no later call uses it.
    m_ghost->setVisible(false);
    m_ghost->deleteLater();
    m_ghost = nullptr;
}

bool TL_SoundTrackLevelGraphicsItem::GetGhostCellDropInfo(int& start, int& end) const
{
    start = end = 0;
    const TL_SoundTrackGeometry g = TL_SoundTrackGeometry::FromConfig();
    TL_SoundTrackCellGraphicsItem* under = m_ghost && g.IsUsable() ? m_ghost->GetSelectedItemBackgroundCell() : nullptr;
    if (!under)
        return false;
    // The drop snaps to the background cell, not to the ghost's own x. A cell at x = 36 with pitch
    // 12 is frame 3, and a ghost of 5 frames then covers 3 up to but not including 8.
    start = int(std::floor(under->pos().x() / g.Pitch()));
    end = start + m_ghost->GetEndFrame() - m_ghost->GetStartFrame();
    return true;
}

void TL_SoundTrackLevelGraphicsItem::CheckToExpendOrShrinkGhostSoundCell()
{
    const TL_SoundTrackGeometry g = TL_SoundTrackGeometry::FromConfig();
    if (!m_ghost || !g.IsUsable())
        return;
    // Here the frame comes from the ghost's own x, rounded down: x = 40 with pitch 12 is frame 3.
    const int f = int(std::floor(m_ghost->pos().x() / g.Pitch()));
    int nearest = INT_MAX;
    for (auto& [frame, cell] : m_soundCells) {
        if (!cell->isVisible())
            continue;
        const int s = cell->GetStartFrame();
        // A clip starting inside the ghost cuts it short: ghost at 3 with end 5, clip at 6, gives
        // an end of 3. The map is ordered by start frame, so the first clip found is also the
        // nearest one.
        if (f < s && s < f + m_ghost->GetEndFrame()) {
            m_ghost->SetEndFrame(s - f, true);
            return;
        }
        if (s > f)
            nearest = std::min(nearest, s - f);
    }
    // With nothing in the way the ghost grows to the next visible clip, or to its natural end when
    // none follows. This gives back the length lost to a clip it has since moved away from.
    m_ghost->SetEndFrame(nearest, true);
}

void TL_SoundTrackLevelGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    painter->setPen(QPen(QBrush(Qt::white, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(rect());
    painter->restore();
}

void TL_SoundTrackLevelGraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsRectItem::mousePressEvent(event);
}

void TL_SoundTrackLevelGraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsRectItem::mousePressEvent(event);
}

void TL_SoundTrackLevelGraphicsItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsRectItem::mousePressEvent(event);
}

void TL_SoundTrackLevelGraphicsItem::focusInEvent(QFocusEvent*)
{
    setSelected(false);
}

void TL_SoundTrackLevelGraphicsItem::focusOutEvent(QFocusEvent*)
{
    setSelected(false);
}

// Cells.

TL_SoundTrackCellGraphicsItem::TL_SoundTrackCellGraphicsItem(QGraphicsItem* parent, const DopeSheetLevelId& level,
                                                             CellType type, int cellWidth, int cellHeight,
                                                             int cellSpacing, int startFrame, int endFrame,
                                                             int naturalEndFrame, bool cut)
    : TL_GraphicsRectItem(parent)
    , m_cut(cut)
    , m_cellWidth(cellWidth)
    , m_cellHeight(cellHeight)
    , m_cellSpacing(cellSpacing)
    , m_startFrame(startFrame)
    , m_endFrame(endFrame)
    , m_naturalEndFrame(naturalEndFrame)
    , m_type(type)
    , m_level(level)
{
    m_itemKind = eCellItem;
    // Background cells never move: a track of thousands makes no timers.
    if (type != eBackgroundCell) {
        m_autoScroll = new QTimer(this);
        m_autoScroll->setObjectName(QStringLiteral("Graphics view cell item auto scroll timer"));
        // One shot at a time: StartAutoScroll decides after each tick whether to start the timer
        // again.
        m_autoScroll->setSingleShot(true);
    }
    // Init has to follow the timer's creation, because it connects the timeout.
    Init();
}

void TL_SoundTrackCellGraphicsItem::Init()
{
    const bool clip = m_type != eBackgroundCell;
    setFlag(QGraphicsItem::ItemIsSelectable, clip);
    setFlag(QGraphicsItem::ItemIsMovable, clip);
    // Qt reports position changes to itemChange only with this flag, and itemChange is what holds
    // clips and ghosts in their row.
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, clip);
    setZValue(clip ? 2.0 : 0.0);
    // The unique connection lets Init run again without the timeout calling the slot twice.
    if (m_autoScroll)
        connect(m_autoScroll, &QTimer::timeout, this, &TL_SoundTrackCellGraphicsItem::StartAutoScroll,
                Qt::UniqueConnection);
    // Painted by hand: an outline pen would widen the bounds the frame
    // tests read.
    setPen(Qt::NoPen);
    setRect(CellRect());
    setPos(0, 0);
}

QRectF TL_SoundTrackCellGraphicsItem::CellRect() const
{
    const float pitch = float(m_cellWidth) + float(m_cellSpacing);
    // The gap after the last frame is not part of the cell: 3 frames of width 10 with spacing 2
    // make 3 * 12 - 2 = 34. An empty range would come out negative and is held at 0.
    return QRectF(0, 0, std::max(0.0f, float(m_endFrame - m_startFrame) * pitch - float(m_cellSpacing)),
                  m_cellHeight);
}

void TL_SoundTrackCellGraphicsItem::SetEndFrame(int end, bool updateGeometry)
{
    // With a natural end of 30, an end of 40 gives 30 and not cut, while 20 gives 20 and cut.
    // Callers pass INT_MAX to mean no limit. There is no lower bound, and without updateGeometry
    // the rectangle keeps its old width.
    m_endFrame = std::min(end, m_naturalEndFrame);
    m_cut = end < m_naturalEndFrame;
    if (updateGeometry) {
        prepareGeometryChange();
        setRect(CellRect());
    }
}

void TL_SoundTrackCellGraphicsItem::SetSelectedCellItem(bool selected)
{
    setSelected(selected);
    // A selected cell is raised above the other clips so that it stays visible where they overlap.
    setZValue(selected ? 5.0 : 2.0);
    update();
}

void TL_SoundTrackCellGraphicsItem::UpdateCellPosition(const QPointF& position)
{
    // Must come before setPos, since itemChange overwrites the y of the move with this value.
    m_y = float(position.y());
    setPos(position);
}

TL_SoundTrackLevelGraphicsItem* TL_SoundTrackCellGraphicsItem::Track() const
{
    return dynamic_cast<TL_SoundTrackLevelGraphicsItem*>(parentItem());
}

TL_TimelineGraphicsView* TL_SoundTrackCellGraphicsItem::View() const
{
    return SoundTrackViewOf(this);
}

TL_DDDragObject* TL_SoundTrackCellGraphicsItem::CreateSelectionDragObject()
{
    // The selection is made on a copy of the global iterator, so building the drag object leaves
    // the user's current selection alone.
    AS_CellIterator copy(SoundTrackGlobal());
    AS_SPCompositionOrder* order = copy.GetCompositionOrder();
    CDopeSheetObj* scene = copy.GetDopeSheet();
    if (!order || !scene)
        return nullptr;
    const AS_COVisIdx column = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, m_level);
    copy.SetCurrentPos(m_startFrame, column);
    // Selections include their last frame while m_endFrame is exclusive, hence the -1: a clip from
    // 10 to 20 selects 10 to 19.
    copy.SetSelection(m_startFrame, column, m_endFrame - 1, column);
    if (TL_TimelineGraphicsView* view = View())
        view->SetInternalDragSelectionIterator(copy);
    return new TL_DDDragObject(*scene, *order, AS_COVisIdxCol{column}, copy.GetTopFrame(), copy.GetBottomFrame(),
                               SoundTrackProject(this), false);
}

void TL_SoundTrackCellGraphicsItem::UpdatedGlobalCellIteratorPosSelection()
{
    AS_GlobalCellIteratorObservable& global = SoundTrackGlobal();
    const int margin = UT_CoreConfig::GetInt(UT_ConfigCore::eEmptyFramesAfterLast, 0);
    // A clip that starts beyond the visible range plus the margin does not move the current
    // position. With a range of 50 and a margin of 10, a start of 60 still does and 61 does not.
    if (global.GetMaxVisibleRange() + margin < m_startFrame)
        return;
    // The current column is kept; only the frame moves to the clip's start, and the selection
    // shrinks to that one cell. Observers are told after both are set, so they see the final
    // state.
    const AS_COVisIdx level = global.GetCurrentPos().visIdx;
    global.SetCurrentPos(m_startFrame, level);
    global.SetSelection(m_startFrame, level, m_startFrame, level);
    AS_CellIteratorObserverData selection(AS_CellIteratorObserverData::eSelectionChanged);
    global.UpdateAllObserver(this, selection);
    AS_CellIteratorObserverData moved(AS_CellIteratorObserverData::ePositionMoved);
    global.UpdateAllObserver(this, moved);
}

TL_SoundTrackCellGraphicsItem* TL_SoundTrackCellGraphicsItem::DetectCollisionBetweenCellsItem() const
{
    const QPointF scenePosition = scenePos();
    // The point tested is the cell's right end at its top edge, in scene coordinates.
    QPointF end(scenePosition.x() + rect().width(), scenePosition.y());
    const int ownRight = int(pos().x() + rect().width());
    for (QGraphicsItem* item : collidingItems(Qt::IntersectsItemBoundingRect)) {
        auto* other = dynamic_cast<TL_SoundTrackCellGraphicsItem*>(item);
        if (!other || !other->isVisible() || other->parentItem() != parentItem())
            continue;
        // A selected clip or ghost that ends to the left of this cell's end moves the tested point
        // left by one spacing. The shift stays in force for the items tested after it.
        if (other->m_type != eBackgroundCell && other->isSelected() &&
            int(other->pos().x() + other->rect().width()) < ownRight)
            end.rx() -= m_cellSpacing;
        if (other->contains(other->mapFromScene(end)))
            return other;
    }
    return nullptr;
}

TL_SoundTrackCellGraphicsItem* TL_SoundTrackCellGraphicsItem::GetSelectedItemBackgroundCell() const
{
    if (!isSelected())
        return nullptr;
    const double x = scenePos().x();
    TL_SoundTrackCellGraphicsItem* best = nullptr;
    for (QGraphicsItem* item : collidingItems(Qt::IntersectsItemBoundingRect)) {
        auto* other = dynamic_cast<TL_SoundTrackCellGraphicsItem*>(item);
        if (!other || !other->isVisible() || other->parentItem() != parentItem())
            continue;
        const double otherX = other->scenePos().x();
        // With cells 10 wide and spacing 2, a clip at x = 120 refuses any x from 118 up to but not
        // including 130. Elsewhere over a clip the search goes on, so a drop in the middle of one
        // is allowed and shortens it.
        if (other->m_type != eBackgroundCell) {
            // Starting on another clip's first frame.
            if (int(otherX - m_cellSpacing) <= int(x) && int(x) < int(otherX + m_cellWidth))
                return nullptr;
            continue;
        }
        // Takes the leftmost touched background cell that ends before x plus one cell and one gap.
        // With width 10 and spacing 2, x = 40 touches the cells at 36 and 48; the first ends at
        // 46, below 52, and wins, the second ends at 58 and is out. At x = 47, in the gap, the
        // cell at 48 is chosen.
        if (int(otherX + other->rect().width()) < x + m_cellWidth + m_cellSpacing &&
            (!best || otherX < best->scenePos().x()))
            best = other;
    }
    return best;
}

QColor TL_SoundTrackCellGraphicsItem::FillColor() const
{
    // A selected clip or ghost shows green where it could be dropped and red where no background
    // cell is found for it.
    if (m_type != eBackgroundCell && isSelected())
        return GetSelectedItemBackgroundCell() ? QColor(Qt::green) : QColor(Qt::red);
    // The collision search runs for background cells only while the scene's isDragging property is
    // true, which keeps ordinary repainting of long tracks cheap. Cells whose right end lies
    // inside the ghost turn yellow.
    if (m_type == eBackgroundCell && scene() && scene()->property("isDragging").toBool()) {
        const TL_SoundTrackCellGraphicsItem* under = DetectCollisionBetweenCellsItem();
        if (under && under->m_type == eGhostCell)
            return QColor(Qt::yellow);
    }
    return m_type == eBackgroundCell ? QColor(Qt::white) : QColor(151, 215, 225);
}

void TL_SoundTrackCellGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    const QColor fill = FillColor();
    QColor outline(Qt::black);
    const double width = m_type == eBackgroundCell && fill == QColor(Qt::white) ? 1.0 : 2.0;
    if (m_cut)
        outline = QColor(Qt::red);
    painter->setOpacity(m_type == eGhostCell ? 0.5 : 1.0);
    painter->setBrush(QBrush(fill, Qt::SolidPattern));
    painter->setPen(QPen(QBrush(outline, Qt::SolidPattern), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QRectF r = rect();
    if (!m_cut) {
        painter->drawRect(r);
    } else {
        // A torn right edge.
        const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
        // The outline starts at the lower right and goes round to the upper right, then zigzags
        // down. For a cell 100 wide and 40 high the notches lie at (90, 10) and (90, 30) with a
        // tip at (100, 20).
        QPainterPath path(QPointF(x + w, y + h));
        path.lineTo(x, y + h);
        path.lineTo(x, y);
        path.lineTo(x + w, y);
        path.lineTo(x + w - h / 4, y + h / 4);
        path.lineTo(x + w, y + h / 2);
        path.lineTo(x + w - h / 4, y + 3 * h / 4);
        path.closeSubpath();
        painter->drawPath(path);
    }
    painter->restore();
}

void TL_SoundTrackCellGraphicsItem::StartAutoScroll()
{
    if (!m_autoScroll)
        return;
    m_autoScroll->stop();
    TL_TimelineGraphicsView* view = View();
    // Only a ghost scrolls the view. itemChange also starts the timer of a moved sound clip, and
    // that tick ends here.
    if (m_type != eGhostCell || !view || !parentItem())
        return;
    const float pitch = TL_SoundTrackGeometry::FromConfig().Pitch();
    // Takes a view point through scene and item to parent coordinates, so that it can be compared
    // with pos(), which is relative to the track.
    const auto toParent = [&](const QPoint& point) {
        return mapToParent(mapFromScene(view->mapToScene(point))).x();
    };
    const double left = toParent(QPoint(0, 0));
    const double right = toParent(QPoint(view->width(), 0));
    // The press point is stored only on sound clips, so for a ghost it is 0 and x is the ghost's
    // left edge. With pitch 12 and the view's left edge at 100, an x of 110 scrolls left by 12.
    const double x = pos().x() + m_press.x();
    if (x - pitch < left)
        view->ShiftHorizontalScrollBarValue(-int(pitch));
    else if (x + pitch > right)
        view->ShiftHorizontalScrollBarValue(int(pitch));
    else
        return;
    // Starts the next tick only after a scroll, so scrolling goes on while the ghost rests near an
    // edge, even with the mouse still, and stops once it is clear of both.
    m_autoScroll->start(kAutoScrollMs);
}

void TL_SoundTrackCellGraphicsItem::StopAutoScroll()
{
    if (m_autoScroll)
        m_autoScroll->stop();
}

void TL_SoundTrackCellGraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_type != eSoundCell || event->button() != Qt::LeftButton)
        return;
    m_pressScreen = event->screenPos();
    m_dragStarted = false;
    m_press = event->pos();
    m_dragStart = scenePos();
    setZValue(5.0);
    // The track's clips are all deselected first and this one selected afterwards; the other order
    // would clear the new selection too. Clips on other tracks are not touched here.
    if (TL_SoundTrackLevelGraphicsItem* track = Track())
        track->UpdateSoundTrackAllCellItemsSelection(false);
    SetSelectedCellItem(true);
    UpdatedGlobalCellIteratorPosSelection();
    event->accept();
}

void TL_SoundTrackCellGraphicsItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_type != eSoundCell || m_dragStarted)
        return;
    // Only sideways movement counts. Up to and including 25 pixels the base class moves the clip
    // itself, with itemChange holding it in its row; from there on it becomes a drag, and later
    // moves are ignored.
    if (std::abs(double(event->screenPos().x()) - m_pressScreen.x()) <= kDragDistance) {
        QGraphicsRectItem::mouseMoveEvent(event);
        return;
    }
    m_dragStarted = true;
    m_dragStart = scenePos();
    setZValue(5.0);
    TL_DDDragObject* object = CreateSelectionDragObject();
    // Hidden, the clip is no obstacle to the ghost, and its neighbours may grow into its place.
    hide();
    m_press = event->pos();
    // The view receives the drag object together with the press point, so m_press has to be set
    // before this. With no view to take the object it is deleted here; deleting null does nothing.
    if (TL_TimelineGraphicsView* view = View())
        view->SetInternalTrackDrag(m_level, m_press, true, object, this);
    else
        delete object;
}

void TL_SoundTrackCellGraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_type != eSoundCell || event->button() != Qt::LeftButton || m_dragStarted)
        return;
    // Reached when the mouse is released without a drag having started. The clip snaps to the
    // background cell under it, or goes back to where it was at the press when there is none.
    const TL_SoundTrackCellGraphicsItem* under = GetSelectedItemBackgroundCell();
    const QPointF target = under ? under->scenePos() : m_dragStart;
    // Both candidates are scene positions, while setPos expects coordinates of the parent track.
    setPos(parentItem() ? parentItem()->mapFromScene(target) : target);
    show();
    setZValue(2.0);
    update();
}

void TL_SoundTrackCellGraphicsItem::focusInEvent(QFocusEvent*)
{
    setSelected(false);
}

void TL_SoundTrackCellGraphicsItem::focusOutEvent(QFocusEvent*)
{
    setSelected(false);
}

QVariant TL_SoundTrackCellGraphicsItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Positions set before the cell is in a scene go through unchanged, and so do those of
    // background cells.
    if (change == ItemPositionChange && m_type != eBackgroundCell && scene()) {
        QPointF proposed = value.toPointF();
        const double left = parentItem() ? parentItem()->boundingRect().left() : 0.0;
        proposed.setX(std::max(proposed.x(), left));
        proposed.setY(m_y);
        // Each move starts the wait anew, so the first scroll check comes 100 ms after the last
        // move.
        if (m_autoScroll)
            m_autoScroll->start(kAutoScrollMs);
        return proposed;
    }
    return QGraphicsRectItem::itemChange(change, value);
}

// Pictures.

TL_PixmapGraphicsItem::TL_PixmapGraphicsItem(QGraphicsItem* parent, const QPixmap& pixmap)
    : QGraphicsRectItem(parent)
    , m_pixmap(pixmap)
{
    setPen(Qt::NoPen);
    // A null pixmap leaves the rectangle empty, and paint draws nothing for it.
    if (m_pixmap.isNull())
        return;
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    setRect(0, 0, m_pixmap.width(), m_pixmap.height());
}

void TL_PixmapGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (m_pixmap.isNull())
        return;
    // The item's rectangle has the pixmap's size and starts at 0, so one rectangle serves as both
    // target and source and the picture is drawn unscaled. Without a style option the whole
    // picture is drawn.
    const QRectF exposed = option ? option->exposedRect : rect();
    painter->drawPixmap(exposed, m_pixmap, exposed);
}

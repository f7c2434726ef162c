#pragma once

// TL_TimelineGraphicsView: the sound track. It shows the clips of the
// current scene's sound elements named "Sound Track Effects" as tracks of
// cells over a frame grid, follows the current frame and timing changes,
// previews drops of sounds with a ghost cell and moves its clips by
// dragging them. It registers with the project open when it is made and
// unregisters from that same project.

#include "Service/DragDrop/Qt/DD_DropReceiver.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"

#include <QAbstractSlider>
#include <QGraphicsView>
#include <QPointF>
#include <QPointer>

#include <map>

class AS_DopeSheetNotifProxy;
class CAnimationSetObj;
class DD_DragLevelDescriptor;
class DD_DragLevelDescriptorList;
class TL_DDDragObject;
class TL_DragObject;
class TL_SoundTrackCellGraphicsItem;
class TL_SoundTrackLevelGraphicsItem;

class TL_TimelineGraphicsView : public QGraphicsView,
                                public AS_DopeSheetObserverInterface,
                                public AS_CellIteratorObserverInterface,
                                public DD_DropReceiver
{
    Q_OBJECT

public:
    TL_TimelineGraphicsView();
    ~TL_TimelineGraphicsView() override;

    // Builds the tracks of the current scene and turns drops on.
    void Initialise();
    // In a window: shown, with the strip holding it, only while it has a
    // track.
    void ShowWhileItHasTracks();
    void SyncrhonizeWithCompositionOrder();
    void CreateTrackItems(DopeSheetLevelId level);
    int CalculateMaximumSceneLength() const;
    void UpdateGraphicSceneRect();
    void UpdateTrackPosInScene(DopeSheetLevelId level);
    void UpdateTracksSizeAndPosition();
    void UpdateScrollBarSteps();
    void ShiftHorizontalScrollBarValue(int delta);
    // The first track's answers; false, nothing and -1 without tracks.
    bool HasSelectedSoundItem() const;
    void RemoveSelectedSoundItem();
    DopeSheetLevelId DropTemplateSoundLevelId() const;
    void SetInternalDragSelectionIterator(const AS_CellIterator& it) { m_internalSelection = it; }

    const std::map<DopeSheetLevelId, TL_SoundTrackLevelGraphicsItem*>& GetTracks() const { return m_tracks; }
    TL_SoundTrackLevelGraphicsItem* GetTrack(DopeSheetLevelId level) const;
    // The project edits go to: the one the view registered with.
    CAnimationSetObj* GetAnimationSet() const { return m_project; }
    bool IsInitialised() const { return m_initialised; }
    void SetExternalSlider(QAbstractSlider* slider) { m_slider = slider; }

    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override;

    // Drops.
    DD_DropMode DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor) override;
    DD_DropMode DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor) override;
    void DragLeave() override;
    bool DropObject(const DD_DropMode& mode, DD_DragObject& object) override;
    void DropObjectInTrack(const DD_DropMode& mode, TL_DragObject* object, long frame);
    bool GetCurrentTrackLevel(TL_SoundTrackLevelGraphicsItem*& track) const;
    static const DD_DragLevelDescriptor* GetFirstSoundLevelFromDragDescriptorList(
        const DD_DragLevelDescriptorList* list);
    static int GetNbFramesFromDragLevelDescriptor(const DD_DragLevelDescriptor* level);
    bool CreateSoundTrackDragCellGhost(long frames, bool internal);
    // A clip's cell hands its drag over; the drag starts from the event loop.
    void SetInternalTrackDrag(const DopeSheetLevelId& level, const QPointF& offset, const bool& internal,
                              TL_DragObject* object, TL_SoundTrackCellGraphicsItem* cell);

    TL_SoundTrackLevelGraphicsItem* GetDropTrack() const { return m_dropTrack; }
    bool IsGhostShown() const { return m_ghostShown; }
    const DD_DropMode& GetDropMode() const { return m_dropMode; }

public slots:
    void OnSliderRangeChanged(int min, int max);
    void OnSliderValueChanged(int value);
    void StartDrag();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetHorizontalRange();
    int ScrollValue() const;
    void SetScrollValue(int value);
    void SetDragging(bool on);
    void ForgetGhost();

    QGraphicsScene* m_scene = nullptr;
    std::map<DopeSheetLevelId, TL_SoundTrackLevelGraphicsItem*> m_tracks;
    // A cell may go (deleteLater) inside the nested drag loop.
    QPointer<QObject> m_draggedCell;
    TL_SoundTrackLevelGraphicsItem* m_dropTrack = nullptr;
    DD_DropMode m_dropMode = DD_DropMode::DrawingTimingOnly();
    QPointF m_dragPosition;
    int m_dragLength = 0;
    bool m_ghostShown = false;
    AS_CellIterator m_internalSelection;
    TL_DragObject* m_internalDragObject = nullptr;
    bool m_internalDrag = false;
    QPointF m_dragOffset;
    QPointer<QAbstractSlider> m_slider;
    CAnimationSetObj* m_project = nullptr;
    AS_DopeSheetNotifProxy* m_proxy = nullptr;
    bool m_initialised = false;
};

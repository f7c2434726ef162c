#pragma once

// The notifications of the colour model. The palette list never announces
// its own changes: the command, dialog or importer that changed a palette
// sends a CM_PaletteListData through the list, and the colour panels follow
// them. Views that show drawings follow CM_GlobalColorEditorObservable,
// which tells them that a colour's look changed.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/UtilitiesSrv/OB_Observable.h"

#include <cstdint>

struct CM_PaletteListData
{
    enum PaletteListNotif_t : std::int32_t {
        eColorMoved = 0,
        eColorRenamed = 1,
        eColorModified = 2,
        eColorRemoved = 3,
        eCorrectionRemoved = 4,
        ePaletteRenamed = 5,
        ePaletteRestored = 6,
        eColorsAdded = 7,
        ePaletteAdded = 8,
        ePaletteRemoving = 9,
        ePaletteRemoved = 10,
        eStyleRenamed = 11,
        eStyleRemoved = 12,
        eSceneStyleChanged = 13,
        ePaletteTinted = 14,
    };
    // What no sender gives a position: only a dragged colour has one.
    static constexpr int kNoPosition = -1;

    // Every id field not given is a new unique id.
    CM_PaletteListData()
        : m_colorId(UT_Id())
        , m_paletteId(UT_Id())
    {}
    CM_PaletteListData(PaletteListNotif_t kind, CM_ColorId_t const& palette)
        : m_kind(kind)
        , m_colorId(UT_Id())
        , m_paletteId(palette)
    {}

    // The target position of a dragged colour (kind 0 only).
    int m_position = kNoPosition;
    PaletteListNotif_t m_kind = eColorMoved;
    // The colour concerned, for kinds 1 to 4.
    CM_ColorId_t m_colorId;
    CM_ColorId_t m_paletteId;
};

class CM_PaletteListObserverInterface
{
public:
    virtual ~CM_PaletteListObserverInterface() = default;
    virtual void OnUpdatePaletteList(CM_PaletteListData const& data) = 0;
};

using CM_PaletteListObservable = OB_Observable<CM_PaletteListObserverInterface, CM_PaletteListData const,
                                               &CM_PaletteListObserverInterface::OnUpdatePaletteList>;

// The colour whose look changed.
struct CM_ColorUpdateData
{
    CM_ColorId_t m_colorId;
};

class CM_ColorEditorObserverInterface
{
public:
    virtual ~CM_ColorEditorObserverInterface() = default;
    virtual void OnUpdateColorEditor(CM_ColorUpdateData const& data) = 0;
};

using CM_ColorEditorObservable = OB_Observable<CM_ColorEditorObserverInterface, CM_ColorUpdateData const,
                                               &CM_ColorEditorObserverInterface::OnUpdateColorEditor>;

// The one observer list of colour looks, with no observers at start.
extern CM_ColorEditorObservable CM_GlobalColorEditorObservable;

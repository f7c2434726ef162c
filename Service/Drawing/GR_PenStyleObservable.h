#pragma once

// The process-wide observable of pen styles: edits of the current pen
// (pen-style editor, colour panels, tool commands) are announced through it,
// and it holds the pen every tool draws with, which the pen-style manager
// points at its brush or eraser pen.

#include "Service/UtilitiesSrv/OB_Observable.h"

#include <cstdint>

class CPenStyle;

// The change record handed to pen-style observers.
class OB_PenStyleUpdateData
{
public:
    enum Status : std::int32_t { eNoStatus = 0 };
    // 0 attributes edited, 1 taken from the selection, 2 colour changed,
    // 3 brush and eraser switched, 4 a tool changed the pen, 5 name changed.
    std::int32_t m_kind = 0;
    // Whether the drawing-tool manager applies the change to the selection,
    // in the text tool and to page elements.
    bool m_apply[4] = {true, true, true, true};
    Status m_status = eNoStatus;
    bool m_selectInList = true;
};

class GR_PenStyleObserverInterface
{
public:
    virtual ~GR_PenStyleObserverInterface() = default;
    virtual void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) = 0;
};

using GR_PenStyleObservableBase = OB_Observable<GR_PenStyleObserverInterface, OB_PenStyleUpdateData const,
                                                &GR_PenStyleObserverInterface::OnUpdatePenstyleEditor>;

class GR_PenStyleObservable : public GR_PenStyleObservableBase
{
public:
    // Null until the manager's InitPenStyles; then its brush or eraser pen.
    CPenStyle* m_currentPenStyle = nullptr;
};

extern GR_PenStyleObservable GR_GlobalPenStyleObservable;

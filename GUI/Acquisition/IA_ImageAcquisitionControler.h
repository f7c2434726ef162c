#pragma once

// IA_ImageAcquisitionControler: where captured images enter the scene. Each
// image becomes a drawing of the current level (on the next frame when the
// current one is exposed), or of a bitmap or vector level made for the
// first image of a showing; the onion skin is a chosen bitmap level's
// drawing where the next capture will go. Scene notifications become the
// interface's signals. GUI thread only.

#include "GUI/Acquisition/IA_CaptureInterface.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"

class AS_DopeSheetNotifProxy;

class IA_ImageAcquisitionControler : public IA_CaptureInterface,
                                     public AS_CellIteratorObserverInterface,
                                     public AS_DopeSheetObserverInterface
{
    Q_OBJECT

public:
    enum Mode : int { CurrentLevel = 0, NewBitmapLevel = 1, NewVectorLevel = 2 };

    IA_ImageAcquisitionControler();
    ~IA_ImageAcquisitionControler() override;

    void captured(QImage const& image) override;
    QImage getReferenceDrawing() override;
    void SetCurrentDecoratedLevelName(UT_String const& name) override;

    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    virtual void SetInsertMode(Mode mode);

    Mode InsertMode() const { return m_mode; }
    UT_String const& TargetLevelName() const { return m_targetLevel; }

private:
    // The current position one frame on, through the application when it
    // can, else directly (a tool in use or playback leave it where it is).
    void NextFrame();

    UT_String m_referenceLevel;
    UT_String m_targetLevel;
    Mode m_mode = CurrentLevel;
    AS_DopeSheetNotifProxy* m_proxy = nullptr;
};

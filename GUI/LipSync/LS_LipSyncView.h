#pragma once

// LS_LipSyncView: the lip-sync panel (window 21). In the current scene the
// animator picks a sound element and a drawing element, gives each of the
// eight mouths a drawing (with a live thumbnail beside the reference
// mouth) and presses Apply: the mouth codes are computed where missing and
// the drawing element is exposed frame by frame as one undoable step; the
// mapping is kept in the sound element for next time.

#include "Service/Persistence/AS_DopeSheetObserverInterface.h"

#include <QWidget>

#include <memory>

class LS_LipSyncViewPrivate;

class LS_LipSyncView : public QWidget, public AS_DopeSheetObserverInterface
{
    Q_OBJECT

public:
    explicit LS_LipSyncView(QWidget* parent = nullptr);
    ~LS_LipSyncView() override;

    // Builds what the form leaves out; the window starts hidden.
    void FinishCreate();
    bool IsFinished() const { return m_finished; }

    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;

    LS_LipSyncViewPrivate& Private() const { return *m_d; }

public slots:
    void onApply();
    void onImportSound();
    void onImportTemplate();
    void onSelectSoundLayer();
    void onSelectDrawingLayer();
    void onEditSound();
    void onToggleAdvancedOptions();
    void onShowHideAdvancedOptions(bool show);
    void onPrevExposure();
    void onNextExposure();
    void UpdateThumbnails();
    void UpdateContent();
    void selectLastDrawing();
    void selectLastSound();
    void onEditDrawing() {}

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Step(int direction);

    std::unique_ptr<LS_LipSyncViewPrivate> m_d;
    bool m_finished = false;
};

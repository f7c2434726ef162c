#pragma once

// QUI_SoftPreviewWindow: the effect preview window. It shows the rendered
// frame of the current scene at a quarter, half or full camera size from
// the application-wide preview cache, and renders on request one frame,
// the playback range or from the current frame to the end of the range.
// With "Sync Current Frame" on, the shown frame follows the current frame.
// The sync switch, the quality and the render mode are kept in the user
// preferences (section "PreviewWnd") from one run to the next.
//
// PreviewWidget: the view that shows the frame, fitted into the view with
// its aspect ratio kept.

#include "GUI/Windows/GUT_PropertyPanel.h"
#include "Service/Persistence/AS_DopeSheetId.h"

#include <QGraphicsView>
#include <QPointer>

class QAction;
class QCheckBox;
class QComboBox;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QStackedWidget;
class QToolButton;

class PreviewWidget : public QGraphicsView
{
public:
    explicit PreviewWidget(QWidget* parent);
    ~PreviewWidget() override;

    QGraphicsPixmapItem* GetItem() const { return m_item; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QGraphicsScene* m_scene; // owned
    QGraphicsPixmapItem* m_item;
};

class QUI_SoftPreviewWindow : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    enum RenderMode { eSingleFrame = 0, ePlaybackRange = 1, eFromCurrentFrame = 2 };

    QUI_SoftPreviewWindow(QWidget* parent, const char* name);
    ~QUI_SoftPreviewWindow() override;
    // The sync, quality and range choices, as it also stores them when it goes.
    void StoreSettings() const;

    void Refresh() override;
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override;

    // Renders the frames from `from` to `to` of `scene` into the cache, under
    // a progress window whose Stop button ends it between frames.
    void OnRender(const AS_DopeSheetId& scene, int from, int to);

    QStackedWidget* GetStackedWidget() const { return m_stack; }
    PreviewWidget* GetPreviewWidget() const { return m_preview; }
    QToolButton* GetRenderButton() const { return m_renderButton; }
    QCheckBox* GetSyncCheckBox() const { return m_sync; }
    QComboBox* GetQualityCombo() const { return m_quality; }
    QAction* GetClearAction() const { return m_clear; }
    QAction* GetRenderAction(RenderMode mode) const;
    int GetRenderMode() const { return m_renderMode; }
    int GetQuality() const { return m_qualityIndex; }
    AS_DopeSheetId GetPreviewScene() const { return m_previewScene; }
    int GetPreviewFrame() const { return m_previewFrame; }

public slots:
    void OnMenuAboutToShow();
    void OnQualityComboActivated(int index);
    void OnRenderButtonClicked();
    void OnRenderSingleSelected();
    void OnRenderRangeSelected();
    void OnRenderFromCurrentSelected();
    void OnClearCache();
    void UpdateWidgetsState();

private:
    // The current scene of the working document and the current frame.
    void TakeCurrentFrame();
    void SelectRenderMode(int mode);

    QStackedWidget* m_stack;
    PreviewWidget* m_preview;
    QToolButton* m_renderButton;
    QCheckBox* m_sync;
    QComboBox* m_quality;
    QAction* m_clear;
    QAction* m_renderSingle;
    QAction* m_renderRange;
    QAction* m_renderFromCurrent;
    int m_renderMode = eSingleFrame;
    QPointer<QUI_DocumentInterface> m_doc;
    AS_DopeSheetId m_previewScene = -1;
    int m_previewFrame = 0;
    int m_qualityIndex = 0;
    int m_lastCameraWidth = -1;
    int m_lastCameraHeight = -1;
};

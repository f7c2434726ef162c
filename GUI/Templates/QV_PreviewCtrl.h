#pragma once

// QV_PreviewCtrl: the small player beside the library's item list. It shows
// one entry of the browser's item collection — a template through its
// scene, a scene of the project or one drawing — frame by frame, with an
// enable box, a frame slider and play/stop at the project's frame rate.
// Rendered frames are cached while the entry and the size stay the same.

#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Templates/QV_ItemCol.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <map>

class AS_MediaObj;
class CAnimationSetObj;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QToolButton;
class QVBoxLayout;

class QV_PreviewCtrl : public QWidget
{
    Q_OBJECT

public:
    QV_PreviewCtrl(QV_ItemCol& items, QWidget* parent);
    ~QV_PreviewCtrl() override;

    void SetAnimationSet(CAnimationSetObj* set) { m_animationSet = set; }
    QV_ItemId GetSelectedItemId() const { return m_selected; }
    void SelectItem(const QV_ItemId& id);
    void ClearSelection() { SelectItem(0); }
    void DrawFrame(int frame);
    void SizeUI(bool showControls, int width, int height);
    void Enable();

    int GetFrameCount() const { return m_frameCount; }
    // The shown template's media object, null for anything else.
    AS_MediaObj* GetMediaObj() const { return m_media.get(); }
    int GetCurrentFrame() const { return m_currentFrame; }
    const QTimer& GetTimer() const { return m_timer; }
    QSlider* GetSlider() const { return m_slider; }
    QToolButton* GetPlayButton() const { return m_playButton; }
    QCheckBox* GetEnableBox() const { return m_enableBox; }
    QLabel* GetPictureLabel() const { return m_picture; }
    QSize GetPictureSize() const { return QSize(m_pictureWidth, m_pictureHeight); }
    std::size_t CachedFrames() const { return m_cache.size(); }
    // Cached pictures beyond this many bytes are dropped before the next.
    static constexpr long long kCacheLimit = 20000000;

public slots:
    void OnTimeout();
    void OnPlay();
    void OnStop();
    void OnPlayStop(bool play);
    void OnEnableButton(bool on);
    void OnFrameSliderValueChanged(int newValue);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ReleaseMedia();
    void SetupRenderer();
    // Frames of the scene when its composition order can be iterated; -1
    // when it cannot.
    static int FramesOf(CDopeSheetObj* scene);
    VS_RGBA Background() const;

    QV_ItemCol& m_items;
    CAnimationSetObj* m_animationSet = nullptr;
    QTimer m_timer;
    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_row = nullptr;
    QSlider* m_slider = nullptr;
    QToolButton* m_playButton = nullptr;
    QCheckBox* m_enableBox = nullptr;
    QLabel* m_picture = nullptr;
    int m_pictureWidth = 40;
    int m_pictureHeight = 40;
    QV_ItemId m_selected = 0;
    UT_SharedPtr<AS_MediaObj> m_media;
    int m_frameCount = 0;
    int m_currentFrame = 0;
    SR_BitMapCanvasQImage m_canvas;
    SR_BitMapRenderer m_renderer;
    VS_FrameRenderer m_frameRenderer;
    std::map<int, QPixmap> m_cache;
    bool m_showing = false;
    bool m_previewOn = true;
};

#pragma once

// DS_AdvancedColumnateDlg: fills frames of the current element with a run
// of its cell names, from one name to another, each exposed some frames,
// once, looping or forward and backward, over the frames or inserted.
// Accepting performs the fill and records it for undo.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CellLevelInterface.h"

#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class CAnimationSetObj;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QWidget;
class SR_BitMapCanvasQImage;
class SR_BitMapRenderer;
class VS_FrameRenderer;

class DS_AdvancedColumnateDlg : public UI_DialogController
{
    Q_OBJECT

public:
    DS_AdvancedColumnateDlg(const AS_CellIterator& it, CAnimationSetObj* set, QWidget* parent);
    ~DS_AdvancedColumnateDlg() override;

    // The computed counts, as the fields show them.
    int FrameCount() const { return m_frameCount; }
    int LoopCount() const { return m_loopCount; }

public slots:
    void Accept() override;

private slots:
    void OnFromNameChanged();
    void OnToNameChanged();
    void OnFromSliderValueChanged(int value);
    void OnToSliderValueChanged(int value);
    void OnExposeEachChanged();
    void OnExposeLastChanged();
    void OnLoopModeChanged(int id);
    void OnFrameCountChanged();
    void OnLoopCountChanged();

private:
    struct Side
    {
        QPointer<QLabel> preview;
        QPointer<QSlider> slider;
        QPointer<QLabel> media;
        QPointer<QLineEdit> name;
    };

    int TotalNames() const;
    // (record, index within the record) of a global index; (0, 0) beyond
    // the last record.
    std::pair<unsigned, unsigned> Locate(int global) const;
    int GlobalOf(unsigned record, unsigned index) const;
    void SetupOneSlider(Side& side);
    void ShowIndex(Side& side, int global);
    void NameChanged(Side& side);
    void DrawPreview(QLabel* label, int global);
    int GetDrawingRange();
    void UpdateCounts();
    int LoopMode() const;

    AS_CellIterator m_it;
    CAnimationSetObj* m_set = nullptr;
    AS_NamedCellLevelInterface* m_level = nullptr;
    std::vector<AS_MediaName> m_names;

    Side m_from;
    Side m_to;
    QPointer<QLineEdit> m_exposeEachEdit;
    QPointer<QLineEdit> m_exposeLastEdit;
    QPointer<QLineEdit> m_loopCountEdit;
    QPointer<QLineEdit> m_frameCountEdit;
    QPointer<QWidget> m_loopsBox;
    QPointer<QWidget> m_whereBox;
    QButtonGroup* m_loops = nullptr;
    QButtonGroup* m_where = nullptr;

    int m_exposeEach = 1;
    int m_exposeLast = 1;
    int m_frameCount = 1;
    int m_loopCount = 0;
    bool m_loopCountTyped = false;
    bool m_frameCountTyped = false;
    bool m_forwardBackward = false;
    std::pair<unsigned, unsigned> m_fromPos{0, 0};
    std::pair<unsigned, unsigned> m_toPos{0, 0};

    std::unique_ptr<SR_BitMapCanvasQImage> m_canvas;
    std::unique_ptr<SR_BitMapRenderer> m_renderer;
    std::unique_ptr<VS_FrameRenderer> m_frames;
    int m_lookup = 0;
};

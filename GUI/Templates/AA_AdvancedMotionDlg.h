#pragma once

// AA_AdvancedMotionDlg: the motion-template dialog ("Advanced Motion"). It
// shows the preview picture of the foreground drawing, one page of the
// shipped advanced motion templates per catalogue, the sequence strip they
// are dragged into and the trash, and keeps what the templates are to be
// applied to: the drawing's box, its level and the background levels.
// Applying a sequence of motions is not built yet.
//
// Ownership: the dialog owns its index of the templates (catalogue name to
// template name to node); the nodes are the template manager's.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QFrame>
#include <QListWidget>
#include <QPixmap>
#include <QTransform>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QTimeLine;
class QV_Node;

// One page of templates: an entry per template, in name order.
class AA_MotionTemplateList : public QListWidget
{
    Q_OBJECT

public:
    AA_MotionTemplateList(QWidget* parent, const std::map<UT_String, QV_Node*>& templates,
                          const UT_String& catalogueName);
};

// The sequence strip: the chosen templates in order.
class AA_MotionTemplateSequence : public QListWidget
{
    Q_OBJECT

public:
    explicit AA_MotionTemplateSequence(QWidget* parent);
    // Appends an entry (template name, catalogue name).
    void Append(const UT_String& templateName, const UT_String& catalogueName);
    // The entries in order as (template name, catalogue name).
    const std::vector<std::pair<UT_String, UT_String>>& getNodeNames() const { return m_names; }

private:
    std::vector<std::pair<UT_String, UT_String>> m_names;
};

// The trash area entries of the strip are dropped on.
class AA_DropTrash : public QFrame
{
    Q_OBJECT

public:
    explicit AA_DropTrash(QWidget* parent);
};

// The animated preview of the picture under the sequence's transforms.
class AA_PixmapPreview : public QFrame
{
    Q_OBJECT

public:
    AA_PixmapPreview(QWidget* parent, const QPixmap& picture);
    // Frames first, then the time line, then the picture.
    ~AA_PixmapPreview() override;

    void SetFrames(std::vector<QTransform> frames) { m_frames = std::move(frames); }
    std::size_t FrameCount() const { return m_frames.size(); }
    const QPixmap& Picture() const { return m_picture; }
    QTimeLine* TimeLine() const { return m_timeLine; }
    QSize sizeHint() const override;
    void play();

private slots:
    void onFrameChanged(int frame);
    void onStopped();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QTransform m_current;
    QTimeLine* m_timeLine = nullptr;
    std::vector<QTransform> m_frames;
};

class AA_AdvancedMotionDlg : public UI_DialogController
{
    Q_OBJECT

public:
    // Catalogue name to template name to the template's node (borrowed).
    using Index = std::map<UT_String, std::map<UT_String, QV_Node*>>;

    AA_AdvancedMotionDlg(QWidget* parent, const QPixmap& picture, const GR_Box2d& box, const DopeSheetLevelId& level,
                         const AS_COVisIdxCol& backgrounds);
    ~AA_AdvancedMotionDlg() override;

    // Runs in place of the modal loop when set (tests).
    using Runner = std::function<int(AA_AdvancedMotionDlg&)>;
    static void SetRunner(Runner runner);
    int Exec() override;

    const QPixmap& Picture() const { return m_picture; }
    const GR_Box2d& Box() const { return m_box; }
    DopeSheetLevelId Level() const { return m_level; }
    const AS_COVisIdxCol& Backgrounds() const { return m_backgrounds; }
    const Index& GetIndex() const { return *m_index; }
    AA_MotionTemplateSequence* GetSequence() const { return m_sequence; }
    AA_PixmapPreview* GetPreview() const { return m_preview; }

private:
    QPixmap m_picture;
    GR_Box2d m_box;
    DopeSheetLevelId m_level;
    AS_COVisIdxCol m_backgrounds;
    std::unique_ptr<Index> m_index;
    AA_MotionTemplateSequence* m_sequence = nullptr;
    AA_PixmapPreview* m_preview = nullptr;
};

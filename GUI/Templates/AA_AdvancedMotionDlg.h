#pragma once

// AA_AdvancedMotionDlg: the motion-template dialog ("Advanced Motion"). It
// shows one page of the advanced motion templates per catalogue, the
// sequence strip they are dragged into (and reordered in, and dragged out of
// onto the trash), a preview of the combined motion on the picture of the
// foreground drawing, and applies the strip to the foreground element and
// the background levels as one "Auto Animate" step.
//
// Ownership: the dialog owns its index of the templates (catalogue name to
// template name to node); the nodes are the template manager's.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QFrame>
#include <QIcon>
#include <QListWidget>
#include <QPixmap>
#include <QTransform>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QPushButton;
class QStackedLayout;
class QTimeLine;
class QV_Node;

// What a dragged motion template carries: its icon, template name and
// catalogue name. Anything else read as one (a foreign or cut payload) is
// refused.
struct AA_MotionTemplatePayload
{
    QIcon icon;
    QString templateName;
    QString catalogueName;

    static constexpr const char* kListFormat = "application/motion-template-list";
    static constexpr const char* kSequenceFormat = "application/motion-template-sequence";
    static constexpr int kTemplateRole = Qt::UserRole + 1;
    static constexpr int kCatalogueRole = Qt::UserRole + 2;

    QByteArray Write() const;
    // False, leaving the payload as it was, for malformed bytes.
    bool Read(const QByteArray& bytes);
    static AA_MotionTemplatePayload Of(const QListWidgetItem& item);
    // A new entry showing the payload (flags 37).
    QListWidgetItem* MakeItem() const;
};

// One page of templates: an entry per template, in name order.
class AA_MotionTemplateList : public QListWidget
{
    Q_OBJECT

public:
    AA_MotionTemplateList(QWidget* parent, const std::map<UT_String, QV_Node*>& templates,
                          const UT_String& catalogueName);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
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
    std::vector<std::pair<UT_String, UT_String>> getNodeNames() const;
    // Where a drop at that viewport point puts a new entry.
    int DropRow(const QPoint& point) const;
    // Puts the payload at the row a drop at the point gives; the new entry
    // becomes current.
    void Insert(const AA_MotionTemplatePayload& payload, const QPoint& point);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
};

// The trash area entries of the strip are dropped on.
class AA_DropTrash : public QFrame
{
    Q_OBJECT

public:
    explicit AA_DropTrash(QWidget* parent);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Fill(const QColor& colour);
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
    const QTransform& Current() const { return m_current; }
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
    // The strip's motion: the matrices of its templates, chained.
    std::vector<GR_Matrix2x3> SequenceMatrices() const;
    QStackedLayout* GetPages() const { return m_pages; }
    QPushButton* GetNextButton() const { return m_next; }
    QPushButton* GetPreviousButton() const { return m_previous; }

public slots:
    void Accept() override;
    void OnPreviousCatalog();
    void OnNextCatalog();
    void OnPreview();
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
    QStackedLayout* m_pages = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_previous = nullptr;
    AA_PixmapPreview* m_preview = nullptr;
    void EnablePageButtons();
};

/*
 * Lets a user string motion templates together, watch the result on a picture and apply it to the
 * current scene. The constructor indexes the templates by name and fills one page per catalogue;
 * entries carry just an icon and two names, which a drag serialises under one of two MIME formats.
 * The format and the drag's source decide whether the strip copies a template in or moves one of
 * its own, and the drop action reported back decides whether the old entry goes. Preview and
 * acceptance both turn the strip's names into nodes through the index and chain their matrices.
 */
#include "GUI/Templates/AA_AdvancedMotionDlg.h"

#include "GUI/Templates/AA_ImportUtility.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "Service/Commands/DC_AutoAnimationCommand.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"

#include <QDataStream>
#include <QDialog>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QStackedLayout>
#include <QTimeLine>
#include <QVBoxLayout>

namespace {

// One runner for the whole process, handed out by reference so that SetRunner can replace it and
// Exec can call it. It starts empty, which selects the ordinary modal loop.
AA_AdvancedMotionDlg::Runner& MotionRunner()
{
    static AA_AdvancedMotionDlg::Runner runner;
    return runner;
}

void SetUpIconView(QListWidget& list)
{
    list.setViewMode(QListView::IconMode);
    // Static movement also makes QListView switch off dragging and the viewport's drops, so both
    // constructors enable what they need after calling this function, not before.
    list.setMovement(QListView::Static);
    list.setFlow(QListView::LeftToRight);
    list.setUniformItemSizes(true);
    // DropRow takes half of this grid width as its measure, so the cell size affects where drops
    // land as well as the look.
    list.setGridSize(QSize(85, 85));
    list.setIconSize(QSize(80, 80));
    list.setTextElideMode(Qt::ElideRight);
}

// The advanced motion templates the manager holds, by catalogue.
AA_AdvancedMotionDlg::Index BuildIndex()
{
    AA_AdvancedMotionDlg::Index index;
    AA_ImportUtility::GetTemplateNodeList(QV_TemplateMgr::eAdvancedMotionTemplates, index);
    return index;
}

// The thumbnail beside a template (QV_ThumbnailFileOf).
QIcon ThumbnailOf(QV_Node* node)
{
    PL_FileSpec file = node ? node->GetFileName() : PL_FileSpec();
    auto* leaf = dynamic_cast<QV_FileNode*>(node);
    // A folder, or a file node whose IsRename() holds, gets its path rebuilt from the root's save
    // path and the node's name. With no root, the node's own file name stays in use.
    if (node && (file.IsFolder() || (leaf && leaf->IsRename())))
        if (QV_CatalogRootNode* root = node->GetRoot())
            file = root->GetSavePath(node->GetName());
    if (!file.IsValid())
        return QIcon();
    const QPixmap picture =
        QV_RightListCtrl::LoadThumbnailFile(QV_ThumbnailFileOf(file).GetFilePath().ToQString());
    return picture.isNull() ? QIcon() : QIcon(picture);
}

// The dialog's widgets by name when the form is not there.
QDialog* BuildDialog(QWidget* parent)
{
    // The constructor finds these widgets by object name and exact kind: QFrame for the four
    // areas, QPushButton for the two page buttons, QToolButton for the three in the bottom row. A
    // changed name or class makes findChild return null, and that part is then left out without an
    // error.
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("Advanced Motion"));
    auto* column = new QVBoxLayout(dialog);
    auto* top = new QHBoxLayout;
    auto* library = new QVBoxLayout;
    auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    library->addWidget(named(new QFrame(dialog), "motionTemplates"));
    auto* pages = new QHBoxLayout;
    pages->addWidget(named(new QPushButton(QStringLiteral("<"), dialog), "previousCatalog"));
    pages->addWidget(named(new QPushButton(QStringLiteral(">"), dialog), "nextCatalog"));
    library->addLayout(pages);
    top->addLayout(library);
    top->addWidget(named(new QFrame(dialog), "previewFrame"));
    column->addLayout(top);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(named(new QFrame(dialog), "sequenceFrame"), 1);
    bottom->addWidget(named(new QFrame(dialog), "trash"));
    column->addLayout(bottom);
    auto* buttons = new QHBoxLayout;
    for (const char* name : {"previewButton", "cancel_ToolButton", "validate_ToolButton"})
        buttons->addWidget(named(new QToolButton(dialog), name));
    column->addLayout(buttons);
    return dialog;
}

// The frame's own layout gives way to one holding the widget (or the
// layout given).
void Install(QFrame* frame, QWidget* widget, QLayout* layout = nullptr)
{
    if (!frame)
        return;
    // QWidget::setLayout refuses a widget that already has a layout, so the old one must go first.
    // Deleting a layout leaves its widgets alive; the new one makes the frame the parent of the
    // widgets it holds.
    delete frame->layout();
    if (!layout) {
        layout = new QVBoxLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(widget);
    }
    frame->setLayout(layout);
}

// Shared by the pages and the strip: packs the current entry under the given format and blocks in
// exec until the drop is over. The drop target's action comes back as the result, and that result
// alone tells a strip entry whether it was taken or stays.
void StartDrag(QListWidget& list, const char* format, Qt::DropActions actions, bool removeOnMove)
{
    QListWidgetItem* item = list.currentItem();
    if (!item)
        return;
    const AA_MotionTemplatePayload payload = AA_MotionTemplatePayload::Of(*item);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(format), payload.Write());
    auto* drag = new QDrag(&list);
    drag->setMimeData(data);
    drag->setPixmap(payload.icon.pixmap(80, 80));
    const Qt::DropAction done = drag->exec(actions, actions & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction);
    if (removeOnMove && done == Qt::MoveAction) {
        // The row is looked up after the drag because a drop into the same strip has already
        // inserted a copy. In A B C, dragging C onto A gives C A B C, so the old C has moved from
        // row 2 to row 3. takeItem hands over ownership, hence the delete.
        const int row = list.row(item);
        if (row >= 0)
            delete list.takeItem(row);
        list.scrollToItem(list.currentItem());
    }
}

} // namespace

AA_MotionTemplateList::AA_MotionTemplateList(QWidget* parent, const std::map<UT_String, QV_Node*>& templates,
                                             const UT_String& catalogueName)
    : QListWidget(parent)
{
    setObjectName(catalogueName.ToQString());
    SetUpIconView(*this);
    setResizeMode(QListView::Adjust);
    setDragEnabled(true);
    setAcceptDrops(false);
    setLayoutMode(QListView::Batched);
    for (const auto& [name, node] : templates) {
        // The payload name is the map key, which SequenceMatrices later looks up; the visible text
        // is the node's own name and may differ. Putting the text in the payload would break that
        // lookup.
        AA_MotionTemplatePayload payload{ThumbnailOf(node), name.ToQString(), catalogueName.ToQString()};
        QListWidgetItem* item = payload.MakeItem();
        // Shipped templates have no picture beside them: the name tells them apart.
        item->setText(node ? node->GetName().ToQString() : name.ToQString());
        addItem(item);
    }
}

void AA_MotionTemplateList::startDrag(Qt::DropActions)
{
    // The actions the view offers are ignored: a page offers copying alone, so its entries stay
    // whatever the drop target does.
    StartDrag(*this, AA_MotionTemplatePayload::kListFormat, Qt::CopyAction, false);
}

QByteArray AA_MotionTemplatePayload::Write() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Read takes the fields in this same order, so the two must change together.
    out << icon << templateName << catalogueName;
    return bytes;
}

bool AA_MotionTemplatePayload::Read(const QByteArray& bytes)
{
    // Decoding goes into locals first, so a payload that breaks off midway can't leave the members
    // half replaced. A format absent from the MIME data yields empty bytes, which fail the status
    // check; an empty catalogue name is accepted, an empty template name is not.
    QDataStream in(bytes);
    QIcon readIcon;
    QString readTemplate;
    QString readCatalogue;
    in >> readIcon >> readTemplate >> readCatalogue;
    if (in.status() != QDataStream::Ok || readTemplate.isEmpty())
        return false;
    icon = readIcon;
    templateName = readTemplate;
    catalogueName = readCatalogue;
    return true;
}

AA_MotionTemplatePayload AA_MotionTemplatePayload::Of(const QListWidgetItem& item)
{
    return {item.icon(), item.data(kTemplateRole).toString(), item.data(kCatalogueRole).toString()};
}

QListWidgetItem* AA_MotionTemplatePayload::MakeItem() const
{
    auto* item = new QListWidgetItem(icon, QString());
    // In Qt's item flags 37 is 32 + 4 + 1: enabled, draggable and selectable. Entries are neither
    // editable nor drop targets themselves, so drops are placed by the strip's DropRow.
    item->setFlags(Qt::ItemFlags(37));
    item->setData(kTemplateRole, templateName);
    item->setData(kCatalogueRole, catalogueName);
    item->setToolTip(templateName);
    return item;
}

AA_MotionTemplateSequence::AA_MotionTemplateSequence(QWidget* parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("motionSequence"));
    SetUpIconView(*this);
    setWrapping(false);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // QAbstractItemView receives drag events through its viewport, which SetUpIconView left
    // refusing drops.
    viewport()->setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void AA_MotionTemplateSequence::Append(const UT_String& templateName, const UT_String& catalogueName)
{
    // Names are not checked against the index here; one that is not found simply adds no matrices
    // in SequenceMatrices.
    addItem(AA_MotionTemplatePayload{QIcon(), templateName.ToQString(), catalogueName.ToQString()}.MakeItem());
}

std::vector<std::pair<UT_String, UT_String>> AA_MotionTemplateSequence::getNodeNames() const
{
    std::vector<std::pair<UT_String, UT_String>> names;
    for (int i = 0; i < count(); ++i)
        names.emplace_back(UT_String(item(i)->data(AA_MotionTemplatePayload::kTemplateRole).toString()),
                           UT_String(item(i)->data(AA_MotionTemplatePayload::kCatalogueRole).toString()));
    return names;
}

int AA_MotionTemplateSequence::DropRow(const QPoint& point) const
{
    // A drop on empty space appends, and a drop on an entry goes in front of it. The last entry is
    // split so that its right half also means "append": if its cell spans x 170 to 255, a drop at
    // 230 probes 187, still the same entry, and returns count(); a drop at 190 probes 147, outside
    // it, and returns its own row.
    QListWidgetItem* under = itemAt(point);
    if (!under)
        return count();
    if (row(under) == count() - 1 && itemAt(QPoint(int(point.x() - gridSize().width() * 0.5), point.y())) == under)
        return count();
    return row(under);
}

void AA_MotionTemplateSequence::Insert(const AA_MotionTemplatePayload& payload, const QPoint& point)
{
    QListWidgetItem* item = payload.MakeItem();
    insertItem(DropRow(point), item);
    setCurrentItem(item);
}

void AA_MotionTemplateSequence::dragEnterEvent(QDragEnterEvent* event)
{
    // The strip's own drags carry the sequence format alone, so they are recognised by their
    // source. An entry dragged from another strip has that format but a different source, and is
    // refused.
    if (event->source() == this || event->mimeData()->hasFormat(AA_MotionTemplatePayload::kListFormat))
        event->accept();
    else
        event->ignore();
}

void AA_MotionTemplateSequence::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(AA_MotionTemplatePayload::kListFormat)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else if (event->source() == this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void AA_MotionTemplateSequence::dropEvent(QDropEvent* event)
{
    // The base class's drop handling is not called, so the insertion below is the only one.
    const bool own = event->source() == this;
    if (!own && !event->mimeData()->hasFormat(AA_MotionTemplatePayload::kListFormat)) {
        event->ignore();
        return;
    }
    AA_MotionTemplatePayload payload;
    const char* format = own ? AA_MotionTemplatePayload::kSequenceFormat : AA_MotionTemplatePayload::kListFormat;
    if (!payload.Read(event->mimeData()->data(QString::fromLatin1(format)))) {
        event->ignore();
        return;
    }
    // A move inserts a new entry and leaves the old one to StartDrag, which removes it on seeing
    // MoveAction. Reporting a copy for an own drag would duplicate the entry. Dropping B onto
    // itself in A B C puts a new B before the old one, so the order ends up unchanged.
    Insert(payload, event->pos());
    event->setDropAction(own ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void AA_MotionTemplateSequence::startDrag(Qt::DropActions)
{
    StartDrag(*this, AA_MotionTemplatePayload::kSequenceFormat, Qt::MoveAction, true);
}

AA_DropTrash::AA_DropTrash(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("motionTrash"));
    setAcceptDrops(true);
    setAutoFillBackground(true);
    Fill(Qt::green);
}

void AA_DropTrash::Fill(const QColor& colour)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colour);
    setPalette(colours);
}

void AA_DropTrash::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepting just the sequence format keeps templates dragged from the pages out of the trash.
    if (!event->mimeData()->hasFormat(AA_MotionTemplatePayload::kSequenceFormat)) {
        event->ignore();
        return;
    }
    event->accept();
    Fill(Qt::red);
}

void AA_DropTrash::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(AA_MotionTemplatePayload::kSequenceFormat)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void AA_DropTrash::dragLeaveEvent(QDragLeaveEvent*)
{
    Fill(Qt::green);
}

void AA_DropTrash::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(AA_MotionTemplatePayload::kSequenceFormat)) {
        event->ignore();
        return;
    }
    // Nothing is deleted here: reporting MoveAction makes the strip's StartDrag remove the dragged
    // entry.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Qt sends no leave event after a drop, so the resting colour has to be restored here too.
    Fill(Qt::green);
}

AA_PixmapPreview::AA_PixmapPreview(QWidget* parent, const QPixmap& picture)
    : QFrame(parent)
    , m_picture(picture)
    , m_timeLine(new QTimeLine(1000, this))
{
    setObjectName(QStringLiteral("motionPreview"));
    // Matching the widget to the picture keeps the aspect ratio that paintEvent maps onto it. A
    // null picture leaves the size to the layout.
    if (!m_picture.isNull())
        setFixedSize(m_picture.size());
    connect(m_timeLine, &QTimeLine::frameChanged, this, &AA_PixmapPreview::onFrameChanged);
    connect(m_timeLine, &QTimeLine::finished, this, &AA_PixmapPreview::onStopped);
}

AA_PixmapPreview::~AA_PixmapPreview()
{
    m_frames.clear();
    m_frames.shrink_to_fit();
    // Its signals end with it, before the picture they would paint goes.
    delete m_timeLine;
    m_timeLine = nullptr;
    m_picture = QPixmap();
}

QSize AA_PixmapPreview::sizeHint() const
{
    return QFrame::sizeHint();
}

void AA_PixmapPreview::play()
{
    if (m_frames.empty())
        return;
    const CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    // Without a project the preview runs at 12 frames per second. At that rate 24 matrices give a
    // duration of 2000 ms and an update interval of 83 ms, cut down from 83.3.
    const float rate = float(project ? project->GetFrameRate() : 12);
    const float count = float(m_frames.size());
    m_current = QTransform();
    // QTimeLine::start is ignored on a running time line, so pressing preview again during
    // playback needs this stop. Stopping does not emit finished, which is why m_current is reset
    // by hand above.
    m_timeLine->stop();
    m_timeLine->setDuration(int(count / rate * 1000.0f));
    m_timeLine->setUpdateInterval(int(1.0f / rate * 1000.0f));
    m_timeLine->setFrameRange(0, int(m_frames.size()) - 1);
    m_timeLine->setCurrentTime(0);
    m_timeLine->start();
}

void AA_PixmapPreview::onFrameChanged(int frame)
{
    // SetFrames may replace the list while the time line is running, and play returns early on an
    // empty one, so an index from the old range can still arrive. The last transform is then kept.
    if (frame >= 0 && std::size_t(frame) < m_frames.size())
        m_current = m_frames[std::size_t(frame)];
    update();
}

void AA_PixmapPreview::onStopped()
{
    // Once the motion has run to its end, the picture goes back to its resting place instead of
    // staying in the last frame.
    m_current = QTransform();
    update();
}

void AA_PixmapPreview::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // A zero width would divide by zero in the ratio below.
    if (m_picture.isNull() || m_picture.width() == 0)
        return;
    // The picture fills the camera frame in model units, whose y axis
    // points up: the motion's matrices apply between two mirrors.
    const float ratio = float(m_picture.height()) / float(m_picture.width());
    // A 400 by 225 picture has ratio 0.5625, giving a window from (-2500, -1406) of size 5000 by
    // 2812 with the origin at the centre, so the matrices apply in model units at whatever size
    // the widget has.
    const QRect frame(-2500, int(-2500 * ratio), 5000, int(5000 * ratio));
    QPainter painter(this);
    painter.setWindow(frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform mirror(1, 0, 0, -1, 0, 0);
    // The two mirrors negate b, c and ty and leave a, d and tx alone. A model move of ty = 500,
    // upwards, becomes -500 for the painter, also upwards; without them vertical moves and
    // rotations would run the wrong way.
    painter.setWorldTransform(mirror * m_current * mirror);
    painter.drawPixmap(frame, m_picture);
}

void AA_AdvancedMotionDlg::SetRunner(Runner runner)
{
    // Passing an empty runner brings back the modal loop.
    MotionRunner() = std::move(runner);
}

AA_AdvancedMotionDlg::AA_AdvancedMotionDlg(QWidget* parent, const QPixmap& picture, const GR_Box2d& box,
                                           const DopeSheetLevelId& level, const AS_COVisIdxCol& backgrounds)
    : UI_DialogController(parent, "Advanced Motion")
    , m_picture(picture)
    , m_box(box)
    , m_level(level)
    , m_backgrounds(backgrounds)
    , m_index(std::make_unique<Index>(BuildIndex()))
{
    LoadDialog("forms/AA_AdvancedMotions.ui", parent, true);
    // The form is optional: if loading it gave no dialog, the one built in code stands in under
    // the same widget names.
    if (!GetDialog())
        SetDialog(BuildDialog(parent));
    QDialog* dialog = GetDialog();
    dialog->setWindowTitle(tr("Advanced Motion"));
    m_pages = new QStackedLayout;
    // Pages follow the map's sorted catalogue names. The index is read once at construction and
    // holds borrowed nodes, so those nodes must outlive the dialog.
    for (const auto& [catalogue, templates] : *m_index)
        m_pages->addWidget(new AA_MotionTemplateList(dialog, templates, catalogue));
    if (m_pages->count() > 0)
        m_pages->setCurrentIndex(0);
    m_sequence = new AA_MotionTemplateSequence(dialog);
    auto* trash = new AA_DropTrash(dialog);
    m_preview = new AA_PixmapPreview(dialog, picture);

    auto frame = [dialog](const char* name) { return dialog->findChild<QFrame*>(QString::fromLatin1(name)); };
    if (QFrame* templates = frame("motionTemplates")) {
        // At 85 pixels a cell, 210 gives a page two columns (170) but not three (255).
        templates->setFixedWidth(210);
        Install(templates, nullptr, m_pages);
    }
    if (QFrame* strip = frame("sequenceFrame")) {
        strip->setFixedHeight(115);
        Install(strip, m_sequence);
    }
    Install(frame("trash"), trash);
    Install(frame("previewFrame"), m_preview);

    auto button = [dialog](const char* name) { return dialog->findChild<QToolButton*>(QString::fromLatin1(name)); };
    // Each button is optional, and pressed acts as soon as the mouse goes down, not on release.
    if (QToolButton* ok = button("validate_ToolButton"))
        connect(ok, &QToolButton::pressed, this, &AA_AdvancedMotionDlg::Accept);
    if (QToolButton* cancel = button("cancel_ToolButton"))
        connect(cancel, &QToolButton::pressed, this, &AA_AdvancedMotionDlg::Reject);
    if (QToolButton* preview = button("previewButton"))
        connect(preview, &QToolButton::pressed, this, &AA_AdvancedMotionDlg::OnPreview);
    m_previous = dialog->findChild<QPushButton*>(QStringLiteral("previousCatalog"));
    m_next = dialog->findChild<QPushButton*>(QStringLiteral("nextCatalog"));
    if (m_previous)
        connect(m_previous, &QPushButton::pressed, this, &AA_AdvancedMotionDlg::OnPreviousCatalog);
    if (m_next)
        connect(m_next, &QPushButton::pressed, this, &AA_AdvancedMotionDlg::OnNextCatalog);
    EnablePageButtons();
}

void AA_AdvancedMotionDlg::EnablePageButtons()
{
    const int page = m_pages->currentIndex();
    // With no pages the index is -1 and the count 0, so -1 < -1 and -1 > 0 both fail and both
    // buttons go dark. With three pages, page 2 disables next because 2 < 2 is false.
    if (m_next)
        m_next->setEnabled(page < m_pages->count() - 1);
    if (m_previous)
        m_previous->setEnabled(page > 0);
}

void AA_AdvancedMotionDlg::OnPreviousCatalog()
{
    // The bounds are checked again because this public slot can be called without the button.
    if (m_pages->currentIndex() > 0)
        m_pages->setCurrentIndex(m_pages->currentIndex() - 1);
    EnablePageButtons();
}

void AA_AdvancedMotionDlg::OnNextCatalog()
{
    if (m_pages->currentIndex() < m_pages->count() - 1)
        m_pages->setCurrentIndex(m_pages->currentIndex() + 1);
    EnablePageButtons();
}

std::vector<GR_Matrix2x3> AA_AdvancedMotionDlg::SequenceMatrices() const
{
    std::vector<GR_Matrix2x3> matrices;
    // The same vector goes through each call, and each template continues from the last matrix
    // already in it, so the strip's order shapes the result. An unknown name leaves the node null,
    // which adds nothing and lets the chain carry on from the entry before.
    for (const auto& [name, catalogue] : m_sequence->getNodeNames()) {
        QV_Node* node = nullptr;
        const auto inCatalogue = m_index->find(catalogue);
        if (inCatalogue != m_index->end())
            if (const auto found = inCatalogue->second.find(name); found != inCatalogue->second.end())
                node = found->second;
        AA_ImportUtility::GetMatricesFromMotionTemplate(node, m_box, false, CAnimationSetObj::s_pAS, matrices);
    }
    return matrices;
}

void AA_AdvancedMotionDlg::OnPreview()
{
    std::vector<QTransform> frames;
    // The six values go straight into QTransform, whose constructor takes the linear part by rows
    // and then the offset.
    for (const GR_Matrix2x3& m : SequenceMatrices())
        frames.emplace_back(m.a, m.b, m.c, m.d, m.tx, m.ty);
    m_preview->SetFrames(std::move(frames));
    m_preview->play();
}

void AA_AdvancedMotionDlg::Accept()
{
    std::vector<GR_Matrix2x3> matrices = SequenceMatrices();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    // Without a scene or an undo manager nothing is applied, yet the dialog still closes as
    // accepted below.
    if (scene && project->GetUndoRedoManager()) {
        // The command and the matrices it points to are locals, so they last only while this
        // function runs.
        DC_AutoAnimationCommand command(project, true, scene->GetId(), AS_GlobalCellIteratorObservable::GetInstance(),
                                        m_level, m_backgrounds, &matrices);
        project->GetUndoRedoManager()->ExecuteBorrowed(command, UT_String(tr("Auto Animate")));
    }
    UI_DialogController::Accept();
}

// The index goes with its maps; the nodes stay the template manager's.
AA_AdvancedMotionDlg::~AA_AdvancedMotionDlg() = default;

int AA_AdvancedMotionDlg::Exec()
{
    // A runner's return value becomes the dialog's result, and no modal loop is started.
    return MotionRunner() ? MotionRunner()(*this) : UI_DialogController::Exec();
}

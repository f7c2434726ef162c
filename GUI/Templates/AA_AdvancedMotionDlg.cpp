#include "GUI/Templates/AA_AdvancedMotionDlg.h"

#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QTimeLine>
#include <QVBoxLayout>

namespace {

AA_AdvancedMotionDlg::Runner& MotionRunner()
{
    static AA_AdvancedMotionDlg::Runner runner;
    return runner;
}

void SetUpIconView(QListWidget& list)
{
    list.setViewMode(QListView::IconMode);
    list.setMovement(QListView::Static);
    list.setFlow(QListView::LeftToRight);
    list.setUniformItemSizes(true);
    list.setGridSize(QSize(85, 85));
    list.setIconSize(QSize(80, 80));
    list.setTextElideMode(Qt::ElideRight);
}

// The shipped advanced motion templates the manager holds, by catalogue.
AA_AdvancedMotionDlg::Index BuildIndex()
{
    AA_AdvancedMotionDlg::Index index;
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eAdvancedMotionTemplates))
        for (const auto& child : root->GetChildren())
            if (auto* catalogue = dynamic_cast<QV_CatalogNode*>(child.get()))
                for (const auto& leaf : catalogue->GetChildren())
                    if (dynamic_cast<QV_QuorvaneTemplate*>(leaf.get()))
                        index[catalogue->GetName()][leaf->GetName()] = leaf.get();
    return index;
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
    for (const auto& [name, node] : templates)
        addItem(name.ToQString());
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
}

void AA_MotionTemplateSequence::Append(const UT_String& templateName, const UT_String& catalogueName)
{
    m_names.emplace_back(templateName, catalogueName);
    addItem(templateName.ToQString());
}

AA_DropTrash::AA_DropTrash(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("motionTrash"));
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::green);
    setPalette(colours);
}

AA_PixmapPreview::AA_PixmapPreview(QWidget* parent, const QPixmap& picture)
    : QFrame(parent)
    , m_picture(picture)
    , m_timeLine(new QTimeLine(1000, this))
{
    setObjectName(QStringLiteral("motionPreview"));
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
    m_timeLine->stop();
    m_timeLine->setFrameRange(0, int(m_frames.size()) - 1);
    m_timeLine->start();
}

void AA_PixmapPreview::onFrameChanged(int frame)
{
    if (frame >= 0 && std::size_t(frame) < m_frames.size())
        m_current = m_frames[std::size_t(frame)];
    update();
}

void AA_PixmapPreview::onStopped()
{
    m_current = QTransform();
    update();
}

void AA_PixmapPreview::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setTransform(m_current, true);
    const QPixmap shown = m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawPixmap((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown);
}

void AA_AdvancedMotionDlg::SetRunner(Runner runner)
{
    MotionRunner() = std::move(runner);
}

AA_AdvancedMotionDlg::AA_AdvancedMotionDlg(QWidget* parent, const QPixmap& picture, const GR_Box2d& box,
                                           const DopeSheetLevelId& level, const AS_COVisIdxCol& backgrounds)
    : UI_DialogController(parent, "AA_AdvancedMotionDlg")
    , m_picture(picture)
    , m_box(box)
    , m_level(level)
    , m_backgrounds(backgrounds)
    , m_index(std::make_unique<Index>(BuildIndex()))
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("AA_AdvancedMotionDlg"));
    dialog->setWindowTitle(tr("Advanced Motion"));
    auto* layout = new QVBoxLayout(dialog);
    m_preview = new AA_PixmapPreview(dialog, picture.scaledToWidth(std::min(picture.width(), 400),
                                                                   Qt::SmoothTransformation));
    m_preview->setMinimumSize(200, 120);
    layout->addWidget(m_preview);
    auto* pages = new QStackedLayout;
    for (const auto& [catalogue, templates] : *m_index)
        pages->addWidget(new AA_MotionTemplateList(dialog, templates, catalogue));
    if (pages->count() > 0)
        pages->setCurrentIndex(0);
    layout->addLayout(pages);
    auto* strip = new QHBoxLayout;
    m_sequence = new AA_MotionTemplateSequence(dialog);
    strip->addWidget(m_sequence, 1);
    strip->addWidget(new AA_DropTrash(dialog));
    layout->addLayout(strip);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    SetDialog(dialog);
}

// The index goes with its maps; the nodes stay the template manager's.
AA_AdvancedMotionDlg::~AA_AdvancedMotionDlg() = default;

int AA_AdvancedMotionDlg::Exec()
{
    return MotionRunner() ? MotionRunner()(*this) : UI_DialogController::Exec();
}

#include "GUI/Templates/AA_AdvancedMotionDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

AA_AdvancedMotionDlg::Runner& MotionRunner()
{
    static AA_AdvancedMotionDlg::Runner runner;
    return runner;
}

} // namespace

void AA_AdvancedMotionDlg::SetRunner(Runner runner)
{
    MotionRunner() = std::move(runner);
}

AA_AdvancedMotionDlg::AA_AdvancedMotionDlg(QWidget* parent, const QPixmap& picture, const GR_Box2d& box,
                                           const DopeSheetLevelId& level, const AS_COVisIdxCol& backgrounds)
    : QDialog(parent)
    , m_picture(picture)
    , m_box(box)
    , m_level(level)
    , m_backgrounds(backgrounds)
{
    setObjectName(QStringLiteral("AA_AdvancedMotionDlg"));
    setWindowTitle(tr("Advanced Motion"));
    auto* layout = new QVBoxLayout(this);
    auto* preview = new QLabel(this);
    preview->setObjectName(QStringLiteral("previewLabel"));
    preview->setPixmap(picture.scaledToWidth(std::min(picture.width(), 400), Qt::SmoothTransformation));
    layout->addWidget(preview);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int AA_AdvancedMotionDlg::Exec()
{
    return MotionRunner() ? MotionRunner()(*this) : exec();
}

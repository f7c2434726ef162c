#include "GUI/ProjectDialogs/FileLabel/NU_FileLabelWidget.h"

#include "Service/UtilitiesSrv/UT_String.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

NU_FileLabelWidget::NU_FileLabelWidget(QWidget* parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
    , m_secondPicture(new QLabel(this))
    , m_title(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(m_picture);
    layout->addWidget(m_title, 1);
    layout->addWidget(m_secondPicture);
    m_picture->hide();
    m_secondPicture->hide();
}

void NU_FileLabelWidget::Initialize(int id, const UT_String& title, const UT_String& second, const UT_String& third,
                                    const QPixmap* pixmap, const QPixmap* secondPixmap)
{
    m_id = id;
    m_picture->setVisible(pixmap && !pixmap->isNull());
    if (pixmap) {
        m_picture->setPixmap(*pixmap);
        m_picture->setFixedSize(pixmap->size());
    }
    m_secondPicture->setVisible(secondPixmap != nullptr);
    if (secondPixmap)
        m_secondPicture->setPixmap(*secondPixmap);
    const QString text = title.ToQString();
    m_title->setText(m_title->fontMetrics().elidedText(text, Qt::ElideRight, maximumWidth()));
    setToolTip(second.ToQString());
    setStatusTip(third.ToQString());
}

QString NU_FileLabelWidget::GetTitle() const
{
    return m_title->text();
}

void NU_FileLabelWidget::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->pos()))
        emit Clicked(m_id);
}

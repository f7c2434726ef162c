/*
 * Builds a clickable line from child labels: an icon, a caption and, if the configuration allows
 * it, a cloud icon. Initialize fills the labels, shortens the caption and lays the line out
 * afresh; it works from the widget's maximum width, so that has to be set first. The labels do the
 * painting, and hovering or pressing shows as a change of the caption's font. A click goes from
 * QAbstractButton's clicked through OnLabelClicked to Clicked, carrying the index last given to
 * Initialize.
 */
#include "GUI/ProjectDialogs/FileLabel/NU_FileLabelWidget.h"

#include "GUI/ProjectDialogs/Tutorials/NU_Tutorials.h"
#include "GUI/Resources/RM_CursorManager.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

NU_FileLabelWidget::NU_FileLabelWidget(QWidget* parent)
    : QAbstractButton(parent)
    , m_iconLabel(new QLabel(this))
    , m_captionLabel(new QLabel(this))
{
    // Read once, here. Without the setting m_cloudLabel stays null for the widget's life, so each
    // use of it has to test it.
    if (UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eCloudStateIcons, true))
        m_cloudLabel = new QLabel(this);
    m_normalFont.setPixelSize(13);
    m_hoverFont.setPixelSize(13);
    m_hoverFont.setUnderline(true);
    m_pressedFont = m_hoverFont;
    setFocusPolicy(Qt::NoFocus);
    m_iconLabel->hide();
    if (m_cloudLabel)
        m_cloudLabel->hide();
    connect(this, &QAbstractButton::clicked, this, &NU_FileLabelWidget::OnLabelClicked);
}

void NU_FileLabelWidget::Initialize(int index, const UT_String& caption, const UT_String& toolTip,
                                    const UT_String& statusTip, const QPixmap* icon, const QPixmap* cloudIcon)
{
    m_index = index;
    m_caption = caption.ToQString();
    // A null pointer and a null pixmap both count as no icon, which lets the NU_Tutorial overload
    // pass its pixmaps unchecked.
    const bool hasIcon = icon && !icon->isNull();
    if (hasIcon) {
        m_iconLabel->setScaledContents(true);
        m_iconLabel->setPixmap(*icon);
        // Equal minimum and maximum sizes keep the layout from stretching the icon, which scaled
        // contents would otherwise follow.
        m_iconLabel->setMinimumSize(icon->size());
        m_iconLabel->setMaximumSize(icon->size());
    }
    m_iconLabel->setVisible(hasIcon);
    if (m_cloudLabel) {
        const bool hasCloud = cloudIcon && !cloudIcon->isNull();
        if (hasCloud)
            m_cloudLabel->setPixmap(*cloudIcon);
        m_cloudLabel->setVisible(hasCloud);
    }
    m_captionLabel->setFont(m_normalFont);

    // The heights of the icon and cloud labels stand in for their widths: a maximum width of 300
    // with both labels 16 high leaves 268 for the caption.
    int available = maximumWidth() - m_iconLabel->height();
    if (m_cloudLabel)
        available -= m_cloudLabel->height();
    const QFontMetrics metrics(m_captionLabel->font());
    QString text = m_caption;
    int removed = 0;
    // Cuts one more character off the full caption until the rest fits, then gives up the last
    // three of the rest for the dots. If 9 characters of "Holiday trip" fit, "Holiday t" becomes
    // "Holida...". A rest of fewer than three characters gets no dots.
    while (!text.isEmpty() && metrics.horizontalAdvance(text) > available) {
        ++removed;
        text = m_caption.left(m_caption.size() - removed);
    }
    if (removed > 0 && text.size() >= 3)
        text = text.left(text.size() - 3) + QStringLiteral("...");
    m_captionLabel->setText(text);

    // The row goes before the grid: deleting the grid first would delete the row inside it and
    // leave m_row dangling. The labels survive, since a layout does not own its widgets.
    delete m_row;
    m_row = nullptr;
    if (m_cloudLabel) {
        m_row = new QHBoxLayout;
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->setSpacing(2);
        m_row->addWidget(m_iconLabel);
        m_row->addWidget(m_captionLabel);
        // A widget holds one layout at a time, so the old grid has to go before a new one can be
        // installed.
        delete m_grid;
        m_grid = new QGridLayout(this);
        m_grid->setSpacing(0);
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->addLayout(m_row, 0, 0);
        m_grid->addWidget(m_cloudLabel, 0, 1, Qt::AlignCenter);
        // Gives the first column the whole width but the cloud icon's share, so that the icon
        // stays at the right end however short the caption is.
        m_grid->setColumnMinimumWidth(0, maximumWidth() - m_cloudLabel->height());
        m_grid->setColumnMinimumWidth(1, m_cloudLabel->height());
        m_grid->setRowMinimumHeight(0, m_cloudLabel->maximumHeight());
    } else {
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->addWidget(m_iconLabel);
        m_row->addWidget(m_captionLabel, 1);
    }
    // Shown in its layout: shown before, it would be sized to its text at
    // once, and laid out again by the layout.
    m_captionLabel->show();

    const QString tip = toolTip.ToQString();
    // The leading tag makes Qt treat the tip as rich text, which it wraps; a tip that already has
    // it is not given a second one.
    setToolTip(tip.startsWith(QLatin1String("<p>")) ? tip : QStringLiteral("<p>") + tip);
    setStatusTip(statusTip.ToQString());
}

void NU_FileLabelWidget::Initialize(const NU_Tutorial& record)
{
    const QPixmap icon = record.icon();
    const QPixmap cloud = record.iconOnIcloud();
    Initialize(record.tutorialID(), record.caption(), record.tooltip(), record.target(), &icon, &cloud);
}

QString NU_FileLabelWidget::GetTitle() const
{
    return m_captionLabel->text();
}

void NU_FileLabelWidget::OnLabelClicked(bool)
{
    emit Clicked(m_index);
}

void NU_FileLabelWidget::mousePressEvent(QMouseEvent* e)
{
    QAbstractButton::mousePressEvent(e);
    m_captionLabel->setFont(m_pressedFont);
}

void NU_FileLabelWidget::mouseReleaseEvent(QMouseEvent* e)
{
    // The base class emits clicked from here, so Clicked's listeners run before the font is set
    // and the widget has to outlive them.
    QAbstractButton::mouseReleaseEvent(e);
    m_captionLabel->setFont(m_hoverFont);
}

void NU_FileLabelWidget::enterEvent(QEvent* e)
{
    QAbstractButton::enterEvent(e);
    // A disabled line gets neither the underline nor the hand.
    if (!isEnabled())
        return;
    m_captionLabel->setFont(m_hoverFont);
    if (RM_CursorManagerInterface* cursors = RM_CursorManagerInterface::m_instance)
        cursors->ChangeCursor(RM_CursorManagerInterface::ePointingHand, this);
}

void NU_FileLabelWidget::leaveEvent(QEvent* e)
{
    QAbstractButton::leaveEvent(e);
    m_captionLabel->setFont(m_normalFont);
}

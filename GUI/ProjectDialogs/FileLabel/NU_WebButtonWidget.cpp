/*
 * Shows a picture that changes under the mouse and passes the button's address to one opener
 * shared by all buttons. Initialize stores the address and the normal picture and either a hover
 * picture or a function that supplies it; enterEvent and leaveEvent then swap the pixmap of the
 * picture label. The button paints nothing itself, so a caption is a second label laid over the
 * picture and placed by resizeEvent.
 */
#include "GUI/ProjectDialogs/FileLabel/NU_WebButtonWidget.h"

#include "GUI/Resources/RM_CursorManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>

#include <utility>

namespace {

NU_WebButtonWidget::Opener& OpenerSlot()
{
    // Constructed on first use, so an opener can be installed at any point of start-up, before the
    // first button exists.
    static NU_WebButtonWidget::Opener opener;
    return opener;
}

} // namespace

NU_WebButtonWidget::NU_WebButtonWidget(QWidget* parent)
    : QAbstractButton(parent)
    , m_picture(new QLabel(this))
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &NU_WebButtonWidget::OnButtonClicked);
}

void NU_WebButtonWidget::SetOpener(Opener opener)
{
    OpenerSlot() = std::move(opener);
}

bool NU_WebButtonWidget::HasOpener()
{
    return bool(OpenerSlot());
}

void NU_WebButtonWidget::Initialize(const QPixmap& normal, const QPixmap& hover, const UT_String& toolTip,
                                    const UT_String& address)
{
    // The explicit empty function selects the other overload. That one resets m_hover, so the
    // hover picture has to be stored after the call.
    Initialize(normal, std::function<QPixmap()>(), toolTip, address);
    m_hover = hover;
}

void NU_WebButtonWidget::Initialize(const QPixmap& normal, std::function<QPixmap()> hover, const UT_String& toolTip,
                                    const UT_String& address)
{
    m_address = address;
    m_normal = normal;
    m_hover.reset();
    m_hoverSource = std::move(hover);
    m_picture->setPixmap(normal);
    setToolTip(toolTip.ToQString());
    setStatusTip(address.ToQString());
    // The old layout must go before a new one can be set on the widget. Deleting it leaves
    // m_picture alive, as the button owns the label.
    delete layout();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_picture, 0, Qt::AlignCenter);
    show();
}

void NU_WebButtonWidget::SetCaption(const QString& caption)
{
    // Keeps the words available through text(), though the button never draws them itself.
    setText(caption);
    // The label is made and styled on the first call; later calls change only its text and
    // visibility, so the font is enlarged just once.
    if (!m_caption) {
        m_caption = new QLabel(this);
        m_caption->setWordWrap(true);
        m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Clicks go to the button under it.
        m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont font = m_caption->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.25);
        m_caption->setFont(font);
        // A label on a button takes the button's text role: white in both.
        m_caption->setForegroundRole(QPalette::WindowText);
        QPalette palette = m_caption->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::ButtonText, Qt::white);
        m_caption->setPalette(palette);
    }
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
    m_caption->raise();
    // Places the label at once, as no resize may follow. The null event tells resizeEvent to skip
    // the base class.
    resizeEvent(nullptr);
}

void NU_WebButtonWidget::resizeEvent(QResizeEvent* e)
{
    if (e)
        QAbstractButton::resizeEvent(e);
    // The pictures keep their pictogram in the left half.
    if (m_caption)
        m_caption->setGeometry(width() / 2 - 4, 8, width() / 2 - 8, height() - 16);
}

void NU_WebButtonWidget::OnButtonClicked(bool)
{
    // The address is unset until Initialize has run, and calling an empty std::function would
    // throw, so both are tested first.
    if (!m_address || m_address->empty() || !OpenerSlot())
        return;
    OpenerSlot()(m_address->ToQString());
}

void NU_WebButtonWidget::mousePressEvent(QMouseEvent* e)
{
    QAbstractButton::mousePressEvent(e);
}

void NU_WebButtonWidget::mouseReleaseEvent(QMouseEvent* e)
{
    QAbstractButton::mouseReleaseEvent(e);
}

void NU_WebButtonWidget::enterEvent(QEvent* e)
{
    QAbstractButton::enterEvent(e);
    // The source is emptied as it is called, so it is read once at most. Its result is kept in
    // m_hover even if it is a null pixmap.
    if (!m_hover && m_hoverSource)
        m_hover = std::exchange(m_hoverSource, nullptr)();
    if (m_hover)
        m_picture->setPixmap(*m_hover);
    m_picture->repaint();
    if (RM_CursorManagerInterface* cursors = RM_CursorManagerInterface::m_instance)
        cursors->ChangeCursor(RM_CursorManagerInterface::ePointingHand, this);
}

void NU_WebButtonWidget::leaveEvent(QEvent* e)
{
    QAbstractButton::leaveEvent(e);
    // Unset until Initialize has run; the label then keeps what it shows.
    if (m_normal)
        m_picture->setPixmap(*m_normal);
    m_picture->repaint();
}

/*
 * Shows a message as a picture and follows the links in it. m_next takes what the provider
 * delivers, m_shown is what is painted and tested for links, and UpdateForNewMessage copies the
 * first to the second. A change of size travels through resized, on which the dialog resizes
 * itself, centres on the primary screen and puts Close back in its corner. The constructor and the
 * destructor both call the provider, so it must outlive the widget.
 */
#include "GUI/WebMessage/WM_WebMessageWidget.h"

#include "GUI/WebMessage/WM_Diagnostics.h"
#include "GUI/WebMessage/WM_MessageProvider.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#undef WM_SOURCE
#define WM_SOURCE "GUI/WebMessage/WM_WebMessageWidget"

WM_WebMessageWidget::WM_WebMessageWidget(const int& contextId, QWidget* parent, const char* name)
    : QLabel(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    if (!WM_MessageProvider::instance()->getCurrentMessage(contextId, m_next))
        WM_ASSERT(0);
    m_shown = m_next;
    // Without tracking, move events come only while a button is held, and hovering would not
    // reveal a link.
    setMouseTracking(true);
    // The link areas are tested with unscaled widget positions, so the picture must not be
    // stretched.
    setScaledContents(false);
    // Messages that arrive while the widget shows reach it too.
    WM_MessageProvider::instance()->registerListener(contextId, this);
    // Queued, so that the owner can connect to resized after construction and before the first
    // size change.
    QTimer::singleShot(0, this, &WM_WebMessageWidget::UpdateForNewMessage);
}

WM_WebMessageWidget::~WM_WebMessageWidget()
{
    WM_MessageProvider::instance()->unregisterListener(this);
}

void WM_WebMessageWidget::OnMessageReady(WM_WebMessage* message)
{
    m_next = *message;
    // If two messages arrive before the event loop turns, both calls show the later one.
    QTimer::singleShot(0, this, &WM_WebMessageWidget::UpdateForNewMessage);
}

void WM_WebMessageWidget::UpdateForNewMessage()
{
    const QSize before = size();
    m_shown = m_next;
    setPixmap(m_shown.image());
    setFixedSize(m_shown.image().size());
    if (size() != before)
        emit resized();
    update();
}

void WM_WebMessageWidget::mousePressEvent(QMouseEvent* event)
{
    QString href, alt;
    if (!m_shown.info().imageMap().test(event->pos(), href, alt))
        return;
    // Links come from outside: only web pages are opened.
    const QString scheme = QUrl(href).scheme().toLower();
    // A link without a scheme, such as "page.html", is refused as well.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return;
    if (WM_AppContext* context = WM_MessageProvider::appContext())
        context->openWebSite(href);
}

void WM_WebMessageWidget::mouseMoveEvent(QMouseEvent* event)
{
    QString href, alt;
    if (m_shown.info().imageMap().test(event->pos(), href, alt)) {
        setToolTip(alt);
        SendStatusTip(href);
        setCursor(Qt::PointingHandCursor);
    } else {
        setToolTip(QString());
        SendStatusTip(QString());
        setCursor(Qt::ArrowCursor);
    }
}

void WM_WebMessageWidget::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    // No move event follows once the pointer has left, so the last link would stay in the status
    // bar.
    SendStatusTip(QString());
}

void WM_WebMessageWidget::SendStatusTip(const QString& text)
{
    // sendEvent delivers before it returns, so the event can live on the stack.
    QStatusTipEvent tip(text);
    QApplication::sendEvent(this, &tip);
}

WM_WebMessageDlg::WM_WebMessageDlg(const int& contextId, QWidget* parent, const char* name)
    : QDialog(parent, Qt::FramelessWindowHint)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(true);
    m_message = new WM_WebMessageWidget(contextId, this, nullptr);
    // Called directly, ahead of the queued call, so that the message has its size before the
    // dialog is placed.
    m_message->UpdateForNewMessage();
    // A child of the message rather than of the dialog, so it lies over the picture and outside
    // the layout.
    m_close = new QToolButton(m_message);
    m_close->setObjectName(QStringLiteral("closeBtn"));
    m_close->setText(QStringLiteral("Close"));
    m_close->setFixedSize(80, 25);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_message);
    connect(m_close, &QToolButton::clicked, this, &QDialog::accept);
    connect(m_message, &WM_WebMessageWidget::resized, this, &WM_WebMessageDlg::updatePos);
    m_close->show();
}

void WM_WebMessageDlg::updatePos()
{
    resize(m_message->size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // On a 1920 by 1080 screen at (0, 0), a 400 by 300 dialog goes to x = 959 - 199 = 760 and
        // y = 539 - 149 = 390.
        move((area.left() + area.right()) / 2 - (width() - 1) / 2, (area.top() + area.bottom()) / 2 - (height() - 1) / 2);
    }
    // The margin is 10 pixels: in a 400 by 300 picture the 80 by 25 button goes to (310, 265).
    m_close->move(m_message->width() - m_close->width() - 10, m_message->height() - m_close->height() - 10);
    update();
}

void WM_WebMessageDlg::polish()
{
    updatePos();
    ensurePolished();
}

// Placed before it first shows, so that Close sits at the bottom right.
void WM_WebMessageDlg::showEvent(QShowEvent* event)
{
    polish();
    QDialog::showEvent(event);
}

/*
 * Hosts a dialog as a child beside the web message and keeps the outer window's size equal to the
 * nested dialog's, plus the message's width while it shows. updateLayout is the hub: the
 * constructor, the toggle, polish and the message's resized signal run it, and it sets the size at
 * once or through a queued adjustSize. The nested dialog's dlgDone ends the panel with the same
 * result, and the destructor detaches the nested dialog so that Qt's deletion of children does not
 * reach it.
 */
#include "GUI/WebMessage/WM_SideWebMessageDlg.h"

#include "GUI/WebMessage/WM_Diagnostics.h"
#include "GUI/WebMessage/WM_WebMessageWidget.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QTimer>
#include <QToolButton>

#undef WM_SOURCE
#define WM_SOURCE "GUI/WebMessage/WM_SideWebMessageDlg"

WM_NestedDialog::WM_NestedDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(modal);
}

void WM_NestedDialog::accept()
{
    // The base call comes first so that result() is already set when dlgDone is emitted;
    // onNestedDlgDone reads it there.
    QDialog::accept();
    emit dlgDone();
}

void WM_NestedDialog::reject()
{
    QDialog::reject();
    emit dlgDone();
}

WM_SideWebMessageDlg::WM_SideWebMessageDlg(WM_NestedDialog* nestedDialog, const int& contextId,
                                           const QPixmap& leftPxm, const QPixmap& rightPxm, bool toggleHidden,
                                           bool messageShown, QWidget* parent, const char* name)
    : QDialog(parent, nestedDialog ? nestedDialog->windowFlags() : Qt::WindowFlags())
    , m_nested(nestedDialog)
    , m_messageShown(messageShown)
    , m_toggleHidden(toggleHidden)
    , _leftPxm(leftPxm)
    , _rightPxm(rightPxm)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    if (nestedDialog) {
        setModal(nestedDialog->windowModality() != Qt::NonModal);
        setWindowTitle(nestedDialog->windowTitle());
        m_nestedSize = nestedDialog->size();
        // Empty window flags turn the dialog into an ordinary child widget instead of a window.
        nestedDialog->setParent(this, Qt::WindowFlags());
        nestedDialog->setGeometry(0, 0, m_nestedSize.width(), m_nestedSize.height());
    }
    m_message = new WM_WebMessageWidget(contextId, this, nullptr);
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("m_ToggleMessage"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (nestedDialog)
        layout->addWidget(nestedDialog);
    layout->addWidget(m_message, 0, Qt::AlignTop);
    // The panel's size is set by updateLayout and adjustSize: a fixed-size
    // layout would let a picture taller than the nested dialog stretch it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // The pictures only matter for a toggle that shows: a panel asked to
    // hide its toggle needs none.
    if (!m_toggleHidden && (_leftPxm.isNull() || _rightPxm.isNull())) {
        // A missing picture counts as a request to hide the toggle, so updateLayout does not size
        // a button from a null pixmap.
        WM_ASSERT(!_leftPxm.isNull() && !_rightPxm.isNull());
        m_toggleHidden = true;
    }
    if (nestedDialog)
        connect(nestedDialog, &WM_NestedDialog::dlgDone, this, &WM_SideWebMessageDlg::onNestedDlgDone);
    connect(m_message, &WM_WebMessageWidget::resized, this, &WM_SideWebMessageDlg::updateLayout);
    connect(m_toggle, &QToolButton::clicked, this, &WM_SideWebMessageDlg::onShowHideWebMessage);
    updateLayout();
}

WM_SideWebMessageDlg::~WM_SideWebMessageDlg()
{
    // The QPointer is null when no dialog was given or when it was deleted before the panel.
    if (m_nested) {
        m_nested->setParent(nullptr, Qt::WindowFlags());
        m_nested->setGeometry(0, 0, m_nestedSize.width(), m_nestedSize.height());
    }
}

void WM_SideWebMessageDlg::updateLayout()
{
    if (m_messageShown) {
        m_message->show();
        // Queued so that the message's width is read after it is shown. adjustSize tests
        // m_messageShown again, since a click may hide the message before the timer fires.
        QTimer::singleShot(0, this, &WM_SideWebMessageDlg::adjustSize);
    } else {
        setFixedSize(m_nestedSize);
        m_message->hide();
    }
    if (m_toggleHidden) {
        m_toggle->hide();
        return;
    }
    const QPixmap& icon = m_messageShown ? _leftPxm : _rightPxm;
    m_toggle->show();
    m_toggle->setIcon(icon);
    m_toggle->setIconSize(icon.size());
    m_toggle->setAutoRaise(true);
    // A picture of 16 by 16 gives a button of 31 by 31.
    m_toggle->setFixedSize(icon.width() + 15, icon.height() + 15);
    // The toggle is in no layout and overlaps its siblings, so it has to be on top to be seen and
    // clicked.
    m_toggle->raise();
}

void WM_SideWebMessageDlg::adjustSize()
{
    // The message's height does not count: the nested dialog sets it.
    if (m_messageShown)
        setFixedSize(m_nestedSize.width() + m_message->width(), m_nestedSize.height());
    else
        setFixedSize(m_nestedSize);
}

void WM_SideWebMessageDlg::onShowHideWebMessage()
{
    m_messageShown = !m_messageShown;
    updateLayout();
}

void WM_SideWebMessageDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // In a panel of 600 by 400 a 31 by 31 toggle goes to (569, 185).
    m_toggle->move(width() - m_toggle->width(), height() / 2 - m_toggle->height() / 2);
}

void WM_SideWebMessageDlg::onNestedDlgDone()
{
    // done() is called directly, so the window test in reject does not hold this back.
    done(m_nested ? m_nested->result() : QDialog::Rejected);
}

void WM_SideWebMessageDlg::reject()
{
    // Escape ends up here too; in an embedded panel it would hide the panel inside its host.
    if (windowFlags() & Qt::Window)
        QDialog::reject();
}

void WM_SideWebMessageDlg::polish()
{
    ensurePolished();
    updateLayout();
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(239, 240, 235));
    setPalette(colours);
    // A child widget does not paint its Window colour by itself, so an embedded panel needs this.
    setAutoFillBackground(true);
}

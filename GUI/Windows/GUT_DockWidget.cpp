#include "GUI/Windows/GUT_DockWidget.h"

#include "Platform/Desktop/PLD_WindowMapping.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>

DockFrame::DockFrame(QWidget* parent)
    : QFrame(parent)
{}

GUT_DockWidget::GUT_DockWidget(const UT_String& name, const UT_String& title, QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(title.ToQString(), parent, flags)
    , m_mapping(new PLD_WindowMapping(this))
{
    setObjectName(name.ToQString());
    setAttribute(Qt::WA_MouseTracking, false);
    connect(this, &QDockWidget::topLevelChanged, this, &GUT_DockWidget::OnTopLevelChanged);
}

QScrollArea* GUT_DockWidget::MakeScrollArea()
{
    if (m_scroll)
        return m_scroll;
    auto* frame = new DockFrame(this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);
    setWidget(frame);
    m_scroll = new QScrollArea(frame);
    m_scroll->setWidgetResizable(true);
    layout->addWidget(m_scroll);
    return m_scroll;
}

QWidget* GUT_DockWidget::ContentParent()
{
    return MakeScrollArea()->viewport();
}

void GUT_DockWidget::ReleaseUngivenContent()
{
    if (!m_scroll)
        return;
    for (QWidget* child : m_scroll->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != m_scroll->widget() && child != m_waiting)
            child->setParent(nullptr);
}

void GUT_DockWidget::setInterneWidget(QWidget* content)
{
    // Built from the dock down, so the panel is re-parented once, or not at
    // all when it was made in ContentParent(): each move of a whole panel
    // re-applies the style to every widget in it.
    // A dock given a second content keeps the first in a frame of its own,
    // as a scroll area would delete it.
    if (m_scroll && m_scroll->widget() != content && (m_scroll->widget() || m_waiting))
        m_scroll = nullptr;
    QScrollArea* scroll = MakeScrollArea();
    if (isVisible()) {
        scroll->setWidget(content);
        return;
    }
    // Until the dock first shows, its content waits in the scroll area's
    // viewport, hidden: a new project's panels that nobody sees yet are not
    // measured and polished at start-up.
    content->setParent(scroll->viewport());
    m_waiting = content;
}

void GUT_DockWidget::TakeWaitingContent()
{
    if (!m_waiting || !m_scroll)
        return;
    QWidget* content = m_waiting;
    m_waiting = nullptr;
    if (content->parentWidget() == m_scroll->viewport())
        m_scroll->setWidget(content);
}

void GUT_DockWidget::setSizeHint(const QSize& size)
{
    m_sizeHint = size;
    m_lastFloatingSize = size;
    if (auto* frame = qobject_cast<DockFrame*>(widget())) {
        frame->SetSizeHint(size);
        frame->updateGeometry();
    }
}

void GUT_DockWidget::setMinimumSizeHint(const QSize& size)
{
    m_minimumSizeHint = size;
    if (auto* frame = qobject_cast<DockFrame*>(widget())) {
        frame->SetSizeHint(isFloating() ? m_sizeHint : m_minimumSizeHint);
        frame->updateGeometry();
    }
}

void GUT_DockWidget::OnTopLevelChanged(bool floating)
{
    TopLevelChanged(floating);
}

void GUT_DockWidget::TopLevelChanged(bool floating)
{
    if (floating)
        resize(m_lastFloatingSize);
}

void GUT_DockWidget::OnSaveLastIfCurrent()
{
    if (m_pendingSizes.empty())
        return;
    const QSize size = m_pendingSizes.front();
    m_pendingSizes.pop_front();
    if (size == this->size())
        m_lastFloatingSize = size;
}

bool GUT_DockWidget::event(QEvent* event)
{
    if (event->type() == QEvent::Show)
        TakeWaitingContent();
    return QDockWidget::event(event);
}

void GUT_DockWidget::paintEvent(QPaintEvent* event)
{
    if (!isFloating()) {
        QPainter painter(this);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    }
    QDockWidget::paintEvent(event);
}

void GUT_DockWidget::resizeEvent(QResizeEvent* event)
{
    if (isWindow()) {
        m_pendingSizes.push_back(event->size());
        QTimer::singleShot(400, this, &GUT_DockWidget::OnSaveLastIfCurrent);
    }
    QWidget::resizeEvent(event);
}

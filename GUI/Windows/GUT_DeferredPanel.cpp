#include "GUI/Windows/GUT_DeferredPanel.h"

#include <QVBoxLayout>

GUT_DeferredPanel::GUT_DeferredPanel(std::function<QWidget*()> make, QWidget* parent)
    : QWidget(parent)
    , m_make(std::move(make))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

QWidget* GUT_DeferredPanel::Panel()
{
    if (m_made)
        return m_panel;
    m_made = true;
    m_panel = m_make ? m_make() : nullptr;
    if (m_panel) {
        m_column->addWidget(m_panel);
        m_panel->show();
        setWindowTitle(m_panel->windowTitle());
    }
    return m_panel;
}

void GUT_DeferredPanel::showEvent(QShowEvent* event)
{
    Panel();
    QWidget::showEvent(event);
}

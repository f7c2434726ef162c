#include "GUI/Windows/GUT_DeferredPanel.h"

#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

// Waits for the window's next paint, then hands `then` to the event loop:
// the window is on the screen before the work starts.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget* window, QObject* context, std::function<void()> then)
        : QObject(window)
        , m_context(context)
        , m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window's update request paints it before the loop takes the
        // next turn; a paint of its own is the same sign.
        const bool painting = event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint;
        if (painting && watched == parent()) {
            watched->removeEventFilter(this);
            Later(m_context, std::move(m_then));
            deleteLater();
        }
        return false;
    }

public:
    static void Later(QObject* context, std::function<void()> then)
    {
        if (context)
            QTimer::singleShot(0, context, std::move(then));
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_then;
};

} // namespace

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
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = nullptr;
    // Made from an event: a panel whose form cannot be read says so and
    // leaves its window empty.
    try {
        m_panel = m_make ? m_make() : nullptr;
    } catch (const std::exception& e) {
        m_panel = nullptr;
        UT_ErrorMessage(UT_String(QCoreApplication::translate("GUT_DeferredPanel", "The panel cannot be shown: %1")
                                      .arg(QString::fromUtf8(e.what()))));
    }
    if (m_panel) {
        m_column->addWidget(m_panel);
        m_panel->show();
        setWindowTitle(m_panel->windowTitle());
    }
    return m_panel;
}

bool GUT_DeferredPanel::IsBehindATab(const QDockWidget* dock)
{
    // Qt parks the docks of a tab group that are not in front left of and
    // above the window.
    if (!dock || dock->isWindow())
        return false;
    const QRect place = dock->geometry();
    return place.right() < 0 || place.bottom() < 0;
}

void GUT_DeferredPanel::AfterFirstPaint(QWidget* window, QObject* context, std::function<void()> then)
{
    if (!context || !then)
        return;
    if (!window || !window->isVisible()) {
        PaintWatch::Later(context, std::move(then));
        return;
    }
    new PaintWatch(window, context, std::move(then));
}

QDockWidget* GUT_DeferredPanel::Dock() const
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(up))
            return dock;
    return nullptr;
}

void GUT_DeferredPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_made)
        return;
    QDockWidget* dock = Dock();
    // A dock the main window has not placed yet shows where it was made;
    // its place, in front or behind a tab, comes with the layout.
    const bool placed = dock && (dock->isWindow() || dock->testAttribute(Qt::WA_Moved));
    if (!dock || (placed && !IsBehindATab(dock))) {
        Panel();
        return;
    }
    if (m_watched != dock) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = dock;
        dock->installEventFilter(this);
    }
}

bool GUT_DeferredPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Placing the dock, or raising its tab, moves it into the window.
    if (watched == m_watched && !m_made && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && m_watched->isVisible() && !IsBehindATab(m_watched))
        Panel();
    return QWidget::eventFilter(watched, event);
}

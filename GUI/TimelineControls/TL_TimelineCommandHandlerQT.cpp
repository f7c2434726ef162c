/*
 * Creates the native window for the timeline's dock and, in Create, fills it to the edges with the
 * top-level window of the referenced widget.
 */
#include "GUI/TimelineControls/TL_TimelineCommandHandlerQT.h"

#include <QVBoxLayout>

TL_DockWindowQT::TL_DockWindowQT(TL_TimelineCommandHandlerQT*, QWidget* parent)
    : QObject(parent)
    , m_window(new QWidget(parent))
{
    m_window->setObjectName(QStringLiteral("TimelineNativeWindow"));
}

TL_DockWindowQT::~TL_DockWindowQT()
{
    // A parent deletes its child widgets; if that came first, the QPointer is null and this does
    // nothing.
    delete m_window;
}

TL_DockWindow::TL_DockWindow(TL_DockWindowQT* implementation)
    : m_implementation(implementation)
{}

TL_DockWindow::~TL_DockWindow()
{
    delete m_implementation;
}

void TL_DockWindow::Create()
{
    QWidget* window = m_implementation ? m_implementation->GetNativeWindow() : nullptr;
    if (!window || !m_reference)
        return;
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The timeline comes with the splitter it sits in.
    layout->addWidget(m_reference->window());
}

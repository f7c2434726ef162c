/*
 * Builds a splitter in two stages. CreateBasicWindowImplementation just records panes, and
 * CreateNativeWindow later turns them into widgets in that order, so the panes and the parent must
 * be set before it runs. Hiding a pane may be asked for before or after that.
 */
#include "GUI/TimelineControls/TL_SplitterWindowQT.h"

#include "GUI/TimelineControls/TL_BasicWindowQT.h"

TL_QTSplitterWnd::TL_QTSplitterWnd(TL_CommandHandlerQT* handler, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_handler(handler)
{}

QWidget* TL_QTSplitterWnd::getChildWidget(int index) const
{
    // Counts all QObject children, the splitter's handles included, so this index need not match
    // the pane index that QSplitter::widget takes.
    const QObjectList& all = children();
    if (index < 0 || index >= all.size())
        return nullptr;
    return qobject_cast<QWidget*>(all.at(index));
}

TL_SplitterWindowQT::TL_SplitterWindowQT(TL_CommandHandlerQT* handler)
    : m_handler(handler)
{}

TL_BasicWindowImplementation* TL_SplitterWindowQT::CreateBasicWindowImplementation()
{
    auto* window = new TL_BasicWindowQT;
    // Kept as a raw pointer and not deleted by this class; the window must still exist when
    // CreateNativeWindow goes through the list.
    m_windows.push_back(window);
    return window;
}

void TL_SplitterWindowQT::CreateNativeWindow()
{
    m_splitter = new TL_QTSplitterWnd(m_handler, m_parent);
    m_splitter->setObjectName(QStringLiteral("TL_QTSplitterWnd"));
    m_splitter->setMinimumSize(kMinimumPaneWidth, 10);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setLineWidth(2);
    int position = 0;
    for (TL_BasicWindowQT* window : m_windows) {
        window->CreateQTWindow(m_splitter, position);
        if (QWidget* widget = window->GetWidget()) {
            widget->setMinimumSize(kMinimumPaneWidth, 0);
            m_splitter->addWidget(widget);
            m_splitter->setCollapsible(position, false);
        }
        ++position;
    }
    // Carries out a hide request that came before there was a splitter.
    if (m_hiddenIndex >= 0 && m_splitter->GetHiddenChild() < 0) {
        if (QWidget* child = m_splitter->widget(m_hiddenIndex)) {
            child->hide();
            m_splitter->SetHiddenChild(m_hiddenIndex);
        }
    }
    // The first pane keeps its width; the others share what the splitter
    // gains or loses.
    if (m_splitter->count() > 0) {
        m_splitter->setStretchFactor(0, 0);
        for (int i = 1; i < m_splitter->count(); ++i)
            m_splitter->setStretchFactor(i, 1);
    }
}

void TL_SplitterWindowQT::SetVisible(bool visible)
{
    if (m_splitter)
        m_splitter->setVisible(visible);
}

void TL_SplitterWindowQT::ShowBasicWindow(int index, bool show)
{
    m_hiddenIndex = show ? -1 : index;
    if (!m_splitter)
        return;
    const int hidden = m_splitter->GetHiddenChild();
    // Showing brings back whichever pane is hidden, whatever the index. Hiding does nothing on
    // screen while another pane is hidden, which keeps it to one.
    if (show && hidden >= 0) {
        if (QWidget* child = m_splitter->widget(hidden))
            child->show();
        m_splitter->SetHiddenChild(-1);
    } else if (!show && hidden < 0) {
        if (QWidget* child = m_splitter->widget(index)) {
            child->hide();
            m_splitter->SetHiddenChild(index);
        }
    }
}

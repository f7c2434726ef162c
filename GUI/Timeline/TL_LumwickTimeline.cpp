#include "GUI/Timeline/TL_LumwickTimeline.h"

#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "Service/Scene/AS_CellIterator.h"

TL_SplitterWindowQT::TL_SplitterWindowQT(TL_TimelineCommandHandlerQT*, QWidget* parent)
    : QSplitter(parent)
{}

TL_LumwickTimeline::TL_LumwickTimeline(QWidget* parent)
    : QWidget(parent)
    , m_layers(new TL_LumwickLayerList(this))
{
    setObjectName(QStringLiteral("TL_LumwickTimeline"));
}

TL_LumwickTimeline::~TL_LumwickTimeline()
{
    ConnectToDataSet(nullptr, nullptr, nullptr);
}

void TL_LumwickTimeline::ConnectToDataSet(CAnimationSetObj* set, AS_CellIteratorObservable* iterator,
                                          SPO_SettingsMgr* settings)
{
    if (m_iterator != iterator) {
        OnStopPlayback();
        if (m_iterator)
            m_iterator->RemoveObserver(this);
        if (iterator)
            iterator->AddObserver(this);
    }
    m_set = set;
    m_iterator = iterator;
    m_settings = settings;
}

TL_TimelineGraphicsView::TL_TimelineGraphicsView()
{
    setObjectName(QStringLiteral("TL_TimelineGraphicsView"));
}

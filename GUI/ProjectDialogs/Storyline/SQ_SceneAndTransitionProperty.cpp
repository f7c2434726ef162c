/*
 * Connects a property panel to the controller that fills its form. The working document's
 * animation set and the storyline selection are stored here and handed on to the controller, which
 * exists from FinishCreate onwards; a document set earlier reaches it when FinishCreate connects
 * it.
 */
#include "GUI/ProjectDialogs/Storyline/SQ_SceneAndTransitionProperty.h"

#include "GUI/ProjectDialogs/Storyline/SQ_SceneTransitionUICtrl.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Persistence/QUI_DocumentInterface.h"

SQ_SceneAndTransitionProperty::SQ_SceneAndTransitionProperty(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

SQ_SceneAndTransitionProperty::~SQ_SceneAndTransitionProperty() = default;

void SQ_SceneAndTransitionProperty::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("SQ_SceneAndTransitionProperty"), [](QWidget* parent, const QString& name) {
        return new SQ_SceneAndTransitionProperty(parent, name.toUtf8().constData());
    });
}

void SQ_SceneAndTransitionProperty::FinishCreate()
{
    // A second call keeps the first controller; another one would connect to the same widgets and
    // handle the same edits twice.
    if (!m_ctrl)
        m_ctrl = new SQ_SceneTransitionUICtrl(this);
    m_ctrl->connectTo(m_animationSet);
}

void SQ_SceneAndTransitionProperty::Refresh()
{
    if (m_ctrl)
        m_ctrl->refresh();
}

void SQ_SceneAndTransitionProperty::SetWorkingDoc(QUI_DocumentInterface* doc)
{
    m_animationSet = doc ? doc->GetAnimationSet() : nullptr;
    if (m_ctrl)
        m_ctrl->connectTo(m_animationSet);
}

void SQ_SceneAndTransitionProperty::onNewStorylineSelection(const AS_StorylineSelectionData& data)
{
    m_selection = data;
    ++m_selections;
    if (m_ctrl)
        m_ctrl->onNewStorylineSelection(data);
}

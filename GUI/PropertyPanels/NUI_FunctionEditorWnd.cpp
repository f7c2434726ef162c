/*
 * Builds the window as a QWidget that keeps the two pointers it is given.
 */
#include "GUI/PropertyPanels/NUI_FunctionEditorWnd.h"

NUI_FunctionEditorWnd::NUI_FunctionEditorWnd(CAnimationSetObj* set, SPO_SettingsMgr* settings, QWidget* parent)
    : QWidget(parent)
    , m_set(set)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("NUI_FunctionEditorWnd"));
}

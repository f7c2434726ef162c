#include "GUI/ColorPanels/CUI_ColorDlg.h"

#include "GUI/Widgets/UI_WidgetFactory.h"

CUI_ColorDlg::CUI_ColorDlg(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

void CUI_ColorDlg::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("CUI_ColorDlg"), [](QWidget* parent, const QString& name) {
        return new CUI_ColorDlg(parent, name.toUtf8().constData());
    });
}

/*
 * Lets the widget factory make the text panel by its class name, passing on the parent and name
 * given.
 */
#include "GUI/DrawingTools/FUI_FontDlg.h"

#include "GUI/Widgets/UI_WidgetFactory.h"

FUI_FontDlg::FUI_FontDlg(QWidget* parent, const char* name)
    : GUT_BasePanelDlg(parent, name)
{}

void FUI_FontDlg::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("FUI_FontDlg"), [](QWidget* parent, const QString& name) {
        return new FUI_FontDlg(parent, name.toUtf8().constData());
    });
}

#include "GUI/ExposureSheet/DS_ElementInfoTabDlg.h"

#include "GUI/Widgets/UI_WidgetFactory.h"

DS_ElementInfoTabDlg::DS_ElementInfoTabDlg(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

void DS_ElementInfoTabDlg::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("DS_ElementInfoTabDlg"), [](QWidget* parent, const QString& name) {
        return new DS_ElementInfoTabDlg(parent, name.toUtf8().constData());
    });
}

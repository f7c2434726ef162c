#include "GUI/ColorPanels/CUI_FavoriteColor.h"

#include "GUI/Widgets/UI_WidgetFactory.h"

CUI_FavoriteColor::CUI_FavoriteColor(QWidget* parent, const char* name)
    : QToolButton(parent)
{
    setObjectName(QString::fromLatin1(name));
}

void CUI_FavoriteColor::RegisterWithFormFactory()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("CUI_FavoriteColor"), [](QWidget* parent, const QString& name) {
        return new CUI_FavoriteColor(parent, name.toLatin1().constData());
    });
}

#include "GUI/ColorPanels/CUI_FavoriteColor.h"

CUI_FavoriteColor::CUI_FavoriteColor(QWidget* parent, const char* name)
    : QToolButton(parent)
{
    setObjectName(QString::fromLatin1(name));
}

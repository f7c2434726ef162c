/*
 * Hands parent and name on to the GUT_PropertyPanel base.
 */
#include "GUI/PropertyPanels/CPropertyBar.h"

CPropertyBar::CPropertyBar(QWidget* parent, const char* name)
    : GUT_PropertyPanel(parent, name)
{}

/*
 * Constructs the panel from its parent and name alone; an empty name becomes "QV_Frame".
 */
#include "Service/Templates/Frame/QV_Frame.h"

QV_Frame::QV_Frame(QWidget* parent, const UT_String& name, const UT_String&, int, const std::list<UT_String>&, bool,
                   bool, bool)
    : QWidget(parent)
{
    setObjectName(name.empty() ? QStringLiteral("QV_Frame") : name.ToQString());
}

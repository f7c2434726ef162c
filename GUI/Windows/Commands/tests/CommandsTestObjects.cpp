/*
 * Builds the two receivers whose constructors set an object name, given as Latin-1 text.
 */
#include "GUI/Windows/Commands/tests/CommandsTestObjects.h"

Receiver::Receiver(const char* name, QObject* parent)
    : QObject(parent)
{
    setObjectName(QString::fromLatin1(name));
}

ReceiverWidget::ReceiverWidget(QWidget* parent, const char* name)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
}

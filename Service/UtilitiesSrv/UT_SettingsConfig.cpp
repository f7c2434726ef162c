/*
 * Collects settings as text in a sorted map and writes them out as XML elements; the number and
 * flag overloads convert and pass on.
 */
#include "Service/UtilitiesSrv/UT_SettingsConfig.h"

#include <QDomDocument>
#include <QDomElement>

void UT_SettingsConfig::AddConfig(const QString& name, const QString& value)
{
    // Adding a name again replaces its earlier value.
    m_settings.insert(name, value);
}

void UT_SettingsConfig::AddConfig(const QString& name, int value)
{
    AddConfig(name, QString::number(value));
}

void UT_SettingsConfig::AddConfig(const QString& name, bool value)
{
    AddConfig(name, value ? 1 : 0);
}

void UT_SettingsConfig::WriteConfig(QDomElement& parent) const
{
    // A DOM element has to be created by the document it will live in.
    QDomDocument document = parent.ownerDocument();
    for (auto it = m_settings.cbegin(); it != m_settings.cend(); ++it) {
        QDomElement element = document.createElement(it.key());
        element.setAttribute(QStringLiteral("value"), it.value());
        parent.appendChild(element);
    }
}

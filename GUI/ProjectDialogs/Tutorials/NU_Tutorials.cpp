#include "GUI/ProjectDialogs/Tutorials/NU_Tutorials.h"

#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

NU_Tutorial::NU_Tutorial(int id, const UT_String& caption, const UT_String& target, bool onCloud)
    : m_id(id)
    , m_caption(caption)
    , m_target(target)
    , m_onCloud(onCloud)
{}

bool NU_Tutorial::isTargetURL() const
{
    const QString target = m_target.ToQString();
    return target.startsWith(QLatin1String("http://")) || target.startsWith(QLatin1String("https://")) ||
           target.endsWith(QLatin1String("html")) || target.endsWith(QLatin1String("htm"));
}

bool NU_Tutorial::isTargetAppFile() const
{
    QString target = m_target.ToQString();
    while (target.endsWith(QLatin1Char('/')))
        target.chop(1);
    const QString suffix = QFileInfo(target).suffix();
    if (suffix.isEmpty())
        return false;
    for (auto key : {UT_ConfigCore::eProjectExtension, UT_ConfigCore::ePackageExtension})
        if (suffix.compare(UT_CoreConfig::GetString(key).ToQString(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

NU_Tutorials::NU_Tutorials(const UT_String& path)
{
    QDomDocument document;
    QString why;
    if (!UT_XmlReader::ReadFile(path.ToQString(), document, &why)) {
        // The menu goes on without the list; the log says which file failed.
        if (QFile::exists(path.ToQString()))
            qWarning().noquote() << QStringLiteral("The add-on list cannot be read: %1").arg(why);
        return;
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("tutorials"))
        return;
    m_name = root.attribute(QStringLiteral("name"));
    for (QDomElement entry = root.firstChildElement(QStringLiteral("tutorial")); !entry.isNull();
         entry = entry.nextSiblingElement(QStringLiteral("tutorial"))) {
        m_tutorials.emplace_back(entry.attribute(QStringLiteral("id")).toInt(),
                                 UT_String(entry.attribute(QStringLiteral("caption"))),
                                 UT_String(entry.attribute(QStringLiteral("target"))));
    }
}

NU_Tutorial NU_Tutorials::tutorial(int index) const
{
    if (index < 0 || index >= count())
        return NU_Tutorial();
    return m_tutorials[std::size_t(index)];
}

#pragma once

// The two XML files exchanged with the external document converter: the flat
// settings file written for one conversion, and the converter's own products
// list. These are their shared names, and the ordered settings list.

#include <QMap>
#include <QString>

class QDomElement;

namespace XmlString {
inline const QString settingsFileName = QStringLiteral("conversion_settings.xml");
inline const QString resourceFolder = QStringLiteral("Resources");
inline const QString initFileName = QStringLiteral("InitConfig.xml");
inline const QString settingsMainNode = QStringLiteral("converterSettings");
inline const QString versionNumberFileName = QStringLiteral("FileConverter_version_number.xml");
} // namespace XmlString

namespace InitTag {
inline const QString main = QStringLiteral("InitConfig");
inline const QString productsList = QStringLiteral("ProductsList");
inline const QString product = QStringLiteral("Product");
inline const QString name = QStringLiteral("name");
inline const QString extension = QStringLiteral("extension");
inline const QString type = QStringLiteral("type");
inline const QString compressed = QStringLiteral("isCompressed");
inline const QString fixedLevels = QStringLiteral("fixedDrawingLevels");
inline const QString platform = QStringLiteral("platform");
inline const QString askFrames = QStringLiteral("askNumberFrames");
inline const QString CanImportDesktopProduct = QStringLiteral("importDesktopProduct");
} // namespace InitTag

namespace SettingTag {
inline const QString projectPath = QStringLiteral("projectpath");
inline const QString toExtension = QStringLiteral("toExtension");
inline const QString fromExtension = QStringLiteral("fromExtension");
inline const QString nbOfFrames = QStringLiteral("nbOfFrames");
inline const QString defaultFrameRate = QStringLiteral("DefaultFrameRate");
inline const QString canevasWidth = QStringLiteral("DefaultCameraWidth");
inline const QString canevasHeight = QStringLiteral("DefaultCameraHeight");
inline const QString startDrawingLevels = QStringLiteral("StartupNumberOfDrawingLevels");
inline const QString startBitmapLevels = QStringLiteral("StartupNumberOfBitmapLevels");
inline const QString startPageLevels = QStringLiteral("StartupNumberOfPageLevels");
inline const QString adjustSoundLength = QStringLiteral("AdjustSoundFrameLengthFromFPS");
inline const QString onePageElPerPage = QStringLiteral("OnePageElementPerPage");
inline const QString textToolEnabled = QStringLiteral("TextToolEnabled");
inline const QString fixedCanevasSize = QStringLiteral("FixedCanevasSize");
inline const QString iosProjPath = QStringLiteral("iosProjPath");
inline const QString buildNumber = QStringLiteral("buildNumber");
inline const QString errorCode = QStringLiteral("ErrorCode");
inline const QString language = QStringLiteral("language");
} // namespace SettingTag

namespace PlatformString {
inline const QString Win = QStringLiteral("Windows");
inline const QString Mac = QStringLiteral("Mac");
inline const QString iOS = QStringLiteral("iOS");
} // namespace PlatformString

namespace ProjectCategory {
inline const QString Anime = QStringLiteral("Anime");
inline const QString Comic = QStringLiteral("Comic");
inline const QString Mobile = QStringLiteral("Mobile");
} // namespace ProjectCategory

// Named settings, unique by name and written in ascending code-unit order
// of the names (upper case before lower case).
class UT_SettingsConfig
{
public:
    UT_SettingsConfig() = default;

    void AddConfig(const QString& name, const QString& value);
    void AddConfig(const QString& name, int value);
    // Stored as 1 or 0.
    void AddConfig(const QString& name, bool value);
    // Without this, a string literal would pick the bool overload.
    void AddConfig(const QString& name, const char* value) { AddConfig(name, QString::fromUtf8(value)); }

    // Appends one element per setting to parent, each with its text in the
    // attribute "value".
    void WriteConfig(QDomElement& parent) const;

    const QMap<QString, QString>& Settings() const { return m_settings; }

private:
    QMap<QString, QString> m_settings;
};

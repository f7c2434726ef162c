#pragma once

// QUI_ConversionInterface: the bridge to the external document converter,
// a separate application shipped beside the program. It reads the
// converter's products list, extends the open dialog's filter with them,
// tells whether a file can be opened, and converts a project by writing the
// settings file into the project folder and running the converter on it.
// GUI thread only; a conversion blocks until the converter has ended.

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QDomDocument>
#include <QDomElement>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QUI_ConversionInterface : public QObject
{
    Q_OBJECT

public:
    struct ConversionSettings
    {
        UT_String projectPath;
        UT_String toExtension;
        UT_String fromExtension;
        std::uint32_t nbOfFrames = 0;
        UT_String iosProjPath;
    };

    struct Version
    {
        std::int32_t major = 0;
        std::int32_t minor = 0;
        std::int32_t patch = 0;
        std::int32_t build = 0;
    };

    // Asks the user for the number of frames of a conversion. True and the
    // count (at least 1) when the user accepted. The window layer installs
    // one that shows the conversion settings dialog over the main window;
    // without one the question counts as not accepted.
    using FramesQuestion = std::function<bool(std::uint32_t& frames)>;
    static void SetFramesQuestion(FramesQuestion question);

    // The ";"-separated extensions the program opens itself. The window
    // layer installs its configured list (GUI string entry 3) at start-up;
    // until then the product's list holds.
    static void SetNativeExtensions(const UT_String& extensions);
    static UT_String NativeExtensions();

    static QUI_ConversionInterface* GetInstance();
    static void DeleteInstance();
    static bool HasInstance();

    QUI_ConversionInterface();
    explicit QUI_ConversionInterface(QDomDocument& products);
    ~QUI_ConversionInterface() override;

    // The converter bundle's path, searched on first use; empty when none.
    static UT_String GetFileConverterPath();
    // The folder the bundle is searched in: the resource folder's parent.
    static UT_String ConverterFolder();
    static bool TestPathToConverter(QString& path);
    // The path of the converter's executable; with quoted, pieces holding
    // blanks are put in double quotes (for showing, never for a shell).
    static bool GetConverterComand(QString& command, bool quoted);

    // Runs the converter on file with mode as its arguments and waits.
    // The converter's exit code; -3 when there is no converter, -1 when it
    // could not be started or did not end by itself.
    int LoadConverter(const PL_FileSpec& file, int mode) const;

    // Nothing for 0; otherwise throws the conversion error.
    static void CheckConversionErrorCode(int code);

    QDomElement GetProductDescription(const UT_String& extension) const;
    QString UpdateDocumentFilter(const QString& filter) const;
    bool WriteConversionSettings(const ConversionSettings& settings, const PL_FileSpec& folder) const;
    void GetFramesSettings(const UT_String& fromExtension, const UT_String& toExtension,
                           ConversionSettings& settings) const;
    // Returns normally only when the converter ran and reported success;
    // throws DB_Exception otherwise.
    void ConvertProjectFromFile(const PL_FileSpec& projectFolder, const UT_String& fromExtension,
                                const UT_String& toExtension, const UT_String& iosProjPath) const;

    // Whether the program can open file, by itself or through the converter.
    static bool IsProductTargetAppFile(PL_FileSpec file);

    const QDomDocument& Products() const { return m_products; }

    static Version FileConverter_CurrentVersion;
    static Version FileConverter_NewVersion;

public slots:
    void OnAppClosing();

private:
    QDomDocument m_products;

    static QUI_ConversionInterface* s_instance;
    static UT_String m_pathToFileConverter;
    static UT_String m_ConverterExeName;
};

// The converter's products list; a null document without a converter or a
// readable list.
QDomDocument LoadInitConfig();
// The products list in the file at path, through the bounded reader; a null
// document when it cannot be read (the reason goes to the log).
QDomDocument ReadProductsList(const QString& path);

// Every "/"-separated piece holding a blank enclosed in double quotes.
QString formatConverterPath(QString path);

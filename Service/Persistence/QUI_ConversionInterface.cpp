/*
 * Finds the external converter's bundle beside the resource folder, holds its products list in one
 * shared instance and runs the converter as a child process. A conversion goes from
 * ConvertProjectFromFile through GetFramesSettings and WriteConversionSettings to LoadConverter,
 * so the settings file is on disk before the process starts. Failures travel as DB_Exception, or
 * as return codes that CheckConversionErrorCode turns into one. The bundle path and executable
 * name are static and filled together by GetFileConverterPath, while the instance keeps the list
 * it was built with until DeleteInstance drops it.
 */
#include "Service/Persistence/QUI_ConversionInterface.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Process/PLP_Process.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ConversionInitConfig.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_SettingsConfig.h"
#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <QtDebug>

#include <algorithm>
#include <utility>

QUI_ConversionInterface* QUI_ConversionInterface::s_instance = nullptr;
// Path and executable name belong together: one search sets both, and both are cleared together.
UT_String QUI_ConversionInterface::m_pathToFileConverter;
UT_String QUI_ConversionInterface::m_ConverterExeName;
QUI_ConversionInterface::Version QUI_ConversionInterface::FileConverter_CurrentVersion;
QUI_ConversionInterface::Version QUI_ConversionInterface::FileConverter_NewVersion;

namespace {

const char* const kConverterName = "Quorvane File Converter";
const char* const kBundleExtension = ".app";

UT_String& nativeExtensions()
{
    static UT_String extensions("qvpd;qvp;wdp;wdv;skp;plx1;plx2;plx3;skg");
    return extensions;
}

// Entries of the product configuration: an absent integer reads as 0, an
// absent flag as true.
int coreInt(UT_ConfigCore::IntConfig_t key)
{
    return UT_CoreConfig::GetInt(key, 0);
}
bool coreBool(UT_ConfigCore::BoolConfig_t key)
{
    return UT_CoreConfig::GetBool(key, true);
}

QUI_ConversionInterface::FramesQuestion& framesQuestion()
{
    static QUI_ConversionInterface::FramesQuestion question;
    return question;
}

QString resourceFolder()
{
    const std::u16string folder = PLT_Bundle::ResourceFolder();
    return QString::fromUtf16(folder.data(), int(folder.size()));
}

// Empty pieces are dropped, so "a;;b;" gives a and b.
QStringList splitList(const QString& list)
{
    return list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

UT_String conversionErrorTitle()
{
    return UT_String(QUI_ConversionInterface::tr("Conversion error"));
}

UT_String withCode(const QString& text, const char* code)
{
    return UT_String(text) + " " + code;
}

} // namespace

void QUI_ConversionInterface::SetNativeExtensions(const UT_String& extensions)
{
    nativeExtensions() = extensions;
}

UT_String QUI_ConversionInterface::NativeExtensions()
{
    return nativeExtensions();
}

void QUI_ConversionInterface::SetFramesQuestion(FramesQuestion question)
{
    framesQuestion() = std::move(question);
}

QUI_ConversionInterface* QUI_ConversionInterface::GetInstance()
{
    // The list is loaded before the instance exists. Both constructors then clear the cached path,
    // so the next GetFileConverterPath call searches the folder again.
    if (!s_instance) {
        QDomDocument products = LoadInitConfig();
        s_instance = products.isNull() ? new QUI_ConversionInterface() : new QUI_ConversionInterface(products);
    }
    return s_instance;
}

void QUI_ConversionInterface::DeleteInstance()
{
    if (!s_instance)
        return;
    if (!s_instance->m_products.isNull())
        s_instance->m_products.clear();
    // The pointer is already null when the destructor runs, so HasInstance reports false during
    // the deletion.
    delete std::exchange(s_instance, nullptr);
    // The next instance reads the list of the converter found then.
    m_pathToFileConverter.clear();
    m_ConverterExeName.clear();
}

bool QUI_ConversionInterface::HasInstance()
{
    return s_instance != nullptr;
}

void QUI_ConversionInterface::OnAppClosing()
{
    DeleteInstance();
}

QUI_ConversionInterface::QUI_ConversionInterface()
{
    m_pathToFileConverter.clear();
    m_ConverterExeName.clear();
}

QUI_ConversionInterface::QUI_ConversionInterface(QDomDocument& products)
    : m_products(products)
{
    m_pathToFileConverter.clear();
    m_ConverterExeName.clear();
}

QUI_ConversionInterface::~QUI_ConversionInterface()
{
    // Matters for an instance deleted directly; after DeleteInstance the pointer no longer equals
    // this.
    if (s_instance == this)
        s_instance = nullptr;
}

UT_String QUI_ConversionInterface::ConverterFolder()
{
    PL_FileSpec contents{UT_String(resourceFolder())};
    contents.Up();
    return contents.GetFilePath();
}

UT_String QUI_ConversionInterface::GetFileConverterPath()
{
    // An empty path also means "not found", so a failed search is repeated on the next call. A
    // converter that appears later is then found, but an existing instance keeps its old products
    // list.
    if (m_pathToFileConverter.empty()) {
        const QString folder = ConverterFolder().ToQString();
        const QStringList entries =
            QDir(folder).entryList(QStringList{QStringLiteral("*") + QLatin1String(kBundleExtension)},
                                   QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        // Entries come sorted by name, and the first one holding the converter's name wins when
        // several are present.
        for (const QString& entry : entries) {
            if (entry.contains(QLatin1String(kConverterName), Qt::CaseSensitive)) {
                // Cuts the four characters of ".app" by length, which also suits another letter
                // case, since QDir matches name filters without regard to case by default.
                m_ConverterExeName = UT_String(entry.left(entry.size() - int(qstrlen(kBundleExtension))));
                m_pathToFileConverter = UT_String(folder + QLatin1Char('/') + entry);
                break;
            }
        }
    }
    return m_pathToFileConverter;
}

bool QUI_ConversionInterface::TestPathToConverter(QString& path)
{
    // Without a converter the caller's path is left unchanged.
    const UT_String found = GetFileConverterPath();
    if (found.empty())
        return false;
    path = found.ToQString();
    return true;
}

QDomDocument LoadInitConfig()
{
    QString bundle;
    if (!QUI_ConversionInterface::TestPathToConverter(bundle))
        return QDomDocument();
    return ReadProductsList(bundle + QStringLiteral("/Contents/") + XmlString::resourceFolder + QLatin1Char('/')
                            + XmlString::initFileName);
}

QDomDocument ReadProductsList(const QString& path)
{
    QDomDocument products;
    QString why;
    // A missing file gives a null document silently; a file that exists but cannot be read is also
    // logged.
    if (!UT_XmlReader::ReadFile(path, products, &why)) {
        // Without its list the converter offers nothing; say why in the log.
        if (QFile::exists(path))
            qWarning().noquote() << QStringLiteral("The converter's products list cannot be read: %1").arg(why);
        return QDomDocument();
    }
    return products;
}

QString formatConverterPath(QString path)
{
    if (path.isEmpty())
        return QString();
    // Empty pieces are kept so that the leading slash survives: "/Apps/My Tool/run" splits into
    // "", "Apps", "My Tool" and "run", and is joined again as /Apps/"My Tool"/run.
    QStringList pieces = path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    for (QString& piece : pieces)
        if (piece.contains(QLatin1Char(' ')))
            piece = QLatin1Char('"') + piece + QLatin1Char('"');
    return pieces.join(QLatin1Char('/'));
}

// Tells the user itself when there is no converter, and then leaves command unchanged.
bool QUI_ConversionInterface::GetConverterComand(QString& command, bool quoted)
{
    const UT_String bundle = GetFileConverterPath();
    if (bundle.empty()) {
        UT_MessageBox(UT_MessageHandler::eError, conversionErrorTitle(),
                      UT_String("Please check available update of the application \n \n"));
        return false;
    }
    // Relies on the GetFileConverterPath call above, which also sets m_ConverterExeName; the
    // executable must bear the bundle's name without its extension.
    command = bundle.ToQString() + QStringLiteral("/Contents/MacOS/") + m_ConverterExeName.ToQString();
    if (quoted)
        command = formatConverterPath(command);
    return true;
}

int QUI_ConversionInterface::LoadConverter(const PL_FileSpec& file, int mode) const
{
    QString program;
    // Unquoted, because the program is passed on as a separate value; quotes would become part of
    // the file name.
    if (!GetConverterComand(program, false))
        return -3;
    const QString path = file.GetFilePath().ToQString();
    const QStringList arguments{path, QString::number(mode)};
    // The arguments go to the converter as they are: no shell sees them.
    qCDebug(cvnDiagnostics).noquote() << QStringLiteral("Command to launch: [%1 %2 %3]")
                                             .arg(formatConverterPath(program), formatConverterPath(path))
                                             .arg(mode);
    // A project folder is its own working folder; for a single file it is the folder that contains
    // it.
    const QString workingFolder = file.IsFolder() ? path : QFileInfo(path).absolutePath();
    const PLP_Result result = PLP_Process::Run(program, arguments, workingFolder);
    if (!result.started || !result.finished)
        return -1;
    return result.exitCode;
}

void QUI_ConversionInterface::CheckConversionErrorCode(int code)
{
    // The process's own exit codes and LoadConverter's -1 and -3 all end in the same message,
    // which does not show the code.
    if (code != 0)
        throw DB_Exception(withCode(tr("The conversion processs cannot continue."), "[E1273]"));
}

QDomElement QUI_ConversionInterface::GetProductDescription(const UT_String& extension) const
{
    // Never returns a null element: an unknown extension becomes an exception, which is shown here
    // and passed on, so callers need not report it again.
    try {
        const QDomElement product = UT_ConversionInitConfig::GetProduct(m_products, extension.ToQString());
        // The 7 matters only for being other than 0; it does not reach the message.
        if (product.isNull())
            CheckConversionErrorCode(7);
        return product;
    } catch (const DB_Exception& e) {
        UT_MessageBox(UT_MessageHandler::eError, conversionErrorTitle(), e.GetMessage());
        throw;
    }
}

// Adds each missing product twice: as an entry of its own, and as patterns inside the first entry,
// which thereby also covers the converter's files.
QString QUI_ConversionInterface::UpdateDocumentFilter(const QString& filter) const
{
    const QString separator = QStringLiteral(";;");
    const QStringList entries = filter.split(separator, Qt::SkipEmptyParts);
    if (entries.isEmpty())
        return filter;

    // Where the first entry's patterns end, and the extensions it offers.
    const QString& first = entries.front();
    const int open = first.lastIndexOf(QLatin1Char('('));
    const int close = first.lastIndexOf(QLatin1Char(')'));
    // The position of the first entry's closing bracket within the whole filter, or -1 when it has
    // none and gets no added patterns.
    const int insertAt = close < 0 ? -1 : filter.indexOf(first) + close;
    QStringList offered;
    // The blank put in front lets the first pattern split like the others: "*.a *.b" becomes " *.a
    // *.b" and yields a and b. Without it the first piece would stay "*.a" and not match its
    // extension.
    if (open >= 0 && close > open)
        offered =
            (QLatin1Char(' ') + first.mid(open + 1, close - open - 1)).split(QStringLiteral(" *."), Qt::SkipEmptyParts);
    // A filter of one entry has no catch-all entry to keep last.
    const QString catchAll = entries.size() > 1 ? entries.back() : QString();

    QString result = filter;
    const QDomNodeList extensions = m_products.elementsByTagName(InitTag::extension);
    for (int i = 0; i < extensions.count(); ++i) {
        const QStringList pieces = splitList(extensions.item(i).toElement().text());
        if (pieces.isEmpty() || offered.contains(pieces.front()))
            continue;
        // A damaged list (an entry outside a product) is passed over here:
        // building the open dialog must not fail.
        const QDomElement product = UT_ConversionInitConfig::GetProduct(m_products, pieces.front());
        if (product.isNull() || !UT_ConversionInitConfig::IsProductOfCurrentPlatform(product))
            continue;

        const QString patterns = UT_ConversionInitConfig::FormatExtensions(product, QStringLiteral(" *."));
        const QString entry = UT_ConversionInitConfig::GetStringValue(product, InitTag::name) + QStringLiteral(" (")
                              + patterns + QLatin1Char(')');
        if (catchAll.isEmpty()) {
            result += separator + entry;
        } else {
            // Taking the catch-all out leaves the separator before it, which then serves the new
            // entry: "A (*.a);;Any (*)" becomes "A (*.a);;", then the entry, ";;" and "Any (*)".
            result.remove(catchAll, Qt::CaseSensitive);
            result += entry + separator + catchAll;
        }
        // Done after the entry is added further back, so the position still fits. Each round
        // inserts at the same place, which puts later patterns before earlier ones.
        if (insertAt >= 0)
            result.insert(insertAt, patterns);
    }
    return result;
}

bool QUI_ConversionInterface::WriteConversionSettings(const ConversionSettings& settings,
                                                      const PL_FileSpec& folder) const
{
    // Any result other than 0 counts as no access, and nothing is written.
    if (folder.TestAccess() != 0)
        return false;

    UT_SettingsConfig config;
    config.AddConfig(SettingTag::toExtension, settings.toExtension.ToQString());
    config.AddConfig(SettingTag::fromExtension, settings.fromExtension.ToQString());
    config.AddConfig(SettingTag::projectPath, settings.projectPath.ToQString());
    config.AddConfig(SettingTag::iosProjPath, settings.iosProjPath.ToQString());
    // Stays 0 when the conversion did not call for a number of frames.
    config.AddConfig(SettingTag::nbOfFrames, QString::number(settings.nbOfFrames));
    // From here on the values come from the program's configuration, not from the caller.
    config.AddConfig(SettingTag::defaultFrameRate, coreInt(UT_ConfigCore::eDefaultFrameRate));
    config.AddConfig(SettingTag::canevasWidth, coreInt(UT_ConfigCore::eCanvasWidth));
    config.AddConfig(SettingTag::canevasHeight, coreInt(UT_ConfigCore::eCanvasHeight));
    config.AddConfig(SettingTag::startBitmapLevels, coreInt(UT_ConfigCore::eStartBitmapLevels));
    config.AddConfig(SettingTag::startDrawingLevels, coreInt(UT_ConfigCore::eStartDrawingLevels));
    config.AddConfig(SettingTag::startPageLevels, coreInt(UT_ConfigCore::eStartPageLevels));
    config.AddConfig(SettingTag::adjustSoundLength, coreBool(UT_ConfigCore::eAdjustSoundLength));
    config.AddConfig(SettingTag::textToolEnabled, coreBool(UT_ConfigCore::eTextToolEnabled));
    config.AddConfig(SettingTag::fixedCanevasSize, coreBool(UT_ConfigCore::eFixedCanvasSize));
    config.AddConfig(SettingTag::onePageElPerPage, coreBool(UT_ConfigCore::eOnePageElementPerPage));

    QDomDocument document(QStringLiteral("conversion_settings"));
    QDomElement root = document.createElement(XmlString::settingsMainNode);
    document.appendChild(root);
    config.WriteConfig(root);

    PL_FileSpec target(folder);
    target.Add(UT_String(XmlString::settingsFileName));
    QFile file(target.GetFilePath().ToQString());
    // A settings file that cannot be written must stop the conversion: the
    // converter would otherwise run on missing or stale settings.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    // Set before the first write; otherwise Qt 5 would encode the text in the system's locale.
    stream.setCodec("UTF-8");
    stream << document.toString(2);
    // The stream buffers its output, so a failed write may show in its status only after the
    // flush.
    stream.flush();
    file.close();
    // The stream's status covers the writing, the file's error also the closing; either one makes
    // the result false.
    return stream.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
}

void QUI_ConversionInterface::GetFramesSettings(const UT_String& fromExtension, const UT_String& toExtension,
                                                ConversionSettings& settings) const
{
    const QDomElement product = GetProductDescription(toExtension);
    const QStringList asking = splitList(UT_ConversionInitConfig::GetStringValue(product, InitTag::askFrames));
    // Only source extensions in the product's list need the question; for others the settings stay
    // as they came.
    if (!asking.contains(fromExtension.ToQString(), Qt::CaseSensitive))
        return;
    std::uint32_t frames = 0;
    const FramesQuestion& question = framesQuestion();
    // A refusal leaves as an exception too, so the conversion stops before anything is written.
    if (!question || !question(frames))
        throw DB_Exception(UT_String(tr("User Cancel")));
    // An accepted answer of 0 is raised to 1.
    settings.nbOfFrames = std::max<std::uint32_t>(frames, 1);
}

void QUI_ConversionInterface::ConvertProjectFromFile(const PL_FileSpec& projectFolder, const UT_String& fromExtension,
                                                     const UT_String& toExtension, const UT_String& iosProjPath) const
{
    ConversionSettings settings;
    settings.projectPath = projectFolder.GetFilePath();
    settings.toExtension = toExtension;
    settings.fromExtension = fromExtension;
    settings.iosProjPath = iosProjPath;
    // Kept outside the try block below: GetProductDescription has already shown its error, and a
    // cancelled question should bring no error box. The target "iOS" skips both the product lookup
    // and the question.
    if (toExtension != UT_String("iOS"))
        GetFramesSettings(fromExtension, toExtension, settings);

    try {
        if (!WriteConversionSettings(settings, projectFolder))
            throw DB_Exception(
                withCode(tr("Cannot write config settings The conversion processs cannot continue."), "[E1273]"));
        // Reached only after the settings were written, since the converter works on the same
        // folder.
        CheckConversionErrorCode(LoadConverter(projectFolder, 0));
    } catch (const DB_Exception& e) {
        UT_MessageBox(UT_MessageHandler::eError, conversionErrorTitle(), e.GetMessage());
        throw;
    }
}

// Shows a message itself for a missing or unsupported file, so callers only act on the result.
bool QUI_ConversionInterface::IsProductTargetAppFile(PL_FileSpec file)
{
    if (file.TestAccess() != 0) {
        UT_ErrorMessage(UT_FormatMessage(
            UT_String(tr("%S could not be found.\nThis file may have been moved, renamed or deleted.\n[E1118]")),
            file.GetFilePath()));
        return false;
    }
    // Tested before GetInstance, so a file the program opens itself does not cause the products
    // list to be loaded.
    if (file.HasExtensionInList(nativeExtensions()))
        return true;
    const QUI_ConversionInterface* bridge = GetInstance();
    if (UT_ConversionInitConfig::IsExtensionInList(
            UT_ConversionInitConfig::GetProductCompatibilityList(bridge->m_products), file.GetExtension().ToQString()))
        return true;
    UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                  UT_String(tr("File not compatible. Please download or Update File Converter. \n[E1256]")));
    return false;
}

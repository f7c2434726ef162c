/*
 * Connects import plug-ins to the program. Scanning a folder loads each shared object, checks its
 * interface version and calls its init function with the framework, through which the plug-in
 * registers its importers. The registered sets then serve the lookup of an importer by file
 * extension and the file dialogs' filters. Importers report back through the message handler,
 * which gathers features and messages until a report is made or the handler is reset. Each call to
 * an importer for its extensions or description is guarded, so a throw yields an empty answer.
 */
#include "Service/Import/IM_FrameworkImpl.h"
#include "Service/Import/IM_PaletteManagerImpl.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Plugins/PLPG_SharedObject.h"
#include "Service/Import/PSD_DrawingImporter.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// Indexed by the integer value of UnsupportedFeature, so the order matters and the count must
// match the 0 to 8 check in HandleUnsupportedFeatureWarning. The trailing newlines make the
// report's lines.
const char* const kFeatureNames[] = {"Text\n",
                                     "Even-Odd Rule Clipping\n",
                                     "Even-Odd Rule Filling\n",
                                     "Set Line Join Type\n",
                                     "Set Line Cap Style\n",
                                     "Set Line Dash\n",
                                     "Shading Type\n",
                                     "Image Masking\n",
                                     "Other\n"};

// An importer's answers, with whatever it throws taken as no answer.
template <typename Importer>
std::vector<std::string> FrameworkExtensions(Importer* importer)
{
    std::vector<std::string> extensions;
    try {
        const int n = importer->GetNumFileExtensions();
        // The count comes from a plug-in, so the loop is capped at 1024 whatever it answers. Null
        // extensions are skipped.
        for (int i = 0; i < n && i < 1024; ++i)
            if (const char* e = importer->GetExtension(i))
                extensions.emplace_back(e);
    } catch (...) {
        // Extensions gathered before the throw are dropped too, so an importer gives its whole
        // list or nothing.
        extensions.clear();
    }
    return extensions;
}

template <typename Importer>
std::string FrameworkDescription(Importer* importer)
{
    try {
        const char* d = importer->GetFileDescription();
        return d ? std::string(d) : std::string();
    } catch (...) {
        return std::string();
    }
}

template <typename Importer>
Importer* FrameworkImporterFor(const std::set<Importer*>& importers, const PL_FileSpec& file)
{
    const UT_String extension = file.GetExtension();
    // The set is ordered by pointer, not by time of registration, so when two importers share an
    // extension their addresses decide which one is returned.
    for (Importer* importer : importers)
        for (const std::string& e : FrameworkExtensions(importer))
            if (UT_String(e).compare_nocase(extension) == 0)
                return importer;
    return nullptr;
}

template <typename Importer>
void FrameworkAddToMap(Importer* importer, IM_FrameworkImpl::FilterMap& map)
{
    // Importers with the same description share one entry and their extensions merge. An importer
    // without extensions still gets an entry, with an empty set.
    std::set<std::string>& extensions = map[FrameworkDescription(importer)];
    for (const std::string& e : FrameworkExtensions(importer))
        extensions.insert(e);
}

} // namespace

IM_FrameworkImpl* IM_FrameworkImpl::GetInstance()
{
    // Statics are destroyed in reverse order, so the framework goes before the message handler it
    // points to, and the palette manager before the framework it was built on.
    static IM_MessageHandlerImpl messages;
    static IM_FrameworkImpl framework(&messages);
    static IM_PaletteManagerImpl palettes(framework);
    if (!framework.GetPaletteManager())
        framework.SetPaletteManager(&palettes);
    // Called after the statics are complete: a plug-in that calls GetInstance while registering
    // must not re-enter their initialisation, which would be undefined.
    framework.ScanPlugins();
    return &framework;
}

std::string IM_FrameworkImpl::PluginFolder()
{
    // The variable's bytes are used as they are, while the installation path is encoded to the
    // system's file name encoding, since the loader takes narrow strings.
    const QByteArray env = qgetenv("CELVANE_PLUGINS");
    if (!env.isEmpty())
        return env.toStdString();
    const std::u16string installation = PLT_Bundle::InstallationFolder();
    if (installation.empty())
        return std::string();
    const QString folder = QString::fromStdU16String(installation) + QStringLiteral("/PlugIns");
    return QFile::encodeName(folder).toStdString();
}

void IM_FrameworkImpl::ToFileSpec(const PL_FileSpec& file, SDK_FileSpec& spec)
{
    ToFileSpec(file.GetFilePath(), spec);
}

void IM_FrameworkImpl::ToFileSpec(const UT_String& path, SDK_FileSpec& spec)
{
    // One unit is kept back for the closing zero. A cut path whose last kept unit is a high
    // surrogate loses that unit as well: with 1023 units kept and a high surrogate at index 1022,
    // n becomes 1022 and the zero goes there.
    std::size_t n = std::min<std::size_t>(path.size(), SDK_FileSpec::kUnits - 1);
    if (n > 0 && n < path.size() && path[n - 1] >= 0xD800 && path[n - 1] <= 0xDBFF)
        --n;
    for (std::size_t i = 0; i < n; ++i)
        spec.path[i] = path[i];
    spec.path[n] = 0;
}

// m_messages reads m_ownMessages, which works because the class declares the owner first; members
// are initialised in declaration order, not in the order written here.
IM_FrameworkImpl::IM_FrameworkImpl()
    : m_ownMessages(std::make_unique<IM_MessageHandlerImpl>())
    , m_messages(m_ownMessages.get())
{
}

// The handler is borrowed and must outlive the framework; m_ownMessages stays empty.
IM_FrameworkImpl::IM_FrameworkImpl(IM_MessageHandlerImpl* messages)
    : m_messages(messages)
{
}

IM_FrameworkImpl::~IM_FrameworkImpl()
{
    // The plug-ins' code stays loaded; their importers are simply forgotten.
    m_drawing.clear();
    m_movie.clear();
    m_bitmap.clear();
}

void IM_FrameworkImpl::ScanPlugins()
{
    if (m_scanned)
        return;
    // Set first: a plug-in asking for the framework while it registers gets it at once.
    m_scanned = true;
    ScanFolder(PluginFolder());
}

void IM_FrameworkImpl::ScanFolder(const std::string& folder)
{
    // The folder is recorded before loading, so a repeated or nested call with the same string
    // returns at once. Strings are compared exactly: a path with and without a trailing slash
    // counts as two folders.
    if (folder.empty() || !m_scannedFolders.insert(folder).second)
        return;
    for (const std::string& path : PLPG_SharedObject::List(folder)) {
        auto object = std::make_unique<PLPG_SharedObject>(path);
        if (!object->Load())
            continue;
        auto version = reinterpret_cast<SDK_InterfaceVersionFunc>(object->Resolve("SDKImporterInterfaceVersion"));
        auto init = reinterpret_cast<SDK_ImporterInitFunc>(object->Resolve("SDKImporterInit"));
        // Stays -1 when an entry point is missing or the version call throws, so those cases share
        // the rejection below.
        int answered = -1;
        if (version && init) {
            try {
                answered = version();
            } catch (...) {
                answered = -1;
            }
        }
        // Not a plug-in of this interface: none of its code has run yet.
        if (answered != SDK_INTERFACE_VERSION) {
            object->Unload();
            continue;
        }
        try {
            init(this);
        } catch (...) {
            // What it registered before throwing stays registered.
        }
        // Kept for the framework's life, because the registered importers' code lies in this
        // object.
        m_loaded.push_back(std::move(object));
    }
}

void IM_FrameworkImpl::RegisterDrawingImporter(SDK_DrawingImporter* importer)
{
    // Importers are borrowed, not owned. Null is ignored, and registering the same pointer twice
    // keeps one entry.
    if (importer)
        m_drawing.insert(importer);
}

void IM_FrameworkImpl::UnregisterDrawingImporter(SDK_DrawingImporter* importer)
{
    m_drawing.erase(importer);
}

void IM_FrameworkImpl::RegisterMovieImporter(SDK_MovieImporter* importer)
{
    if (importer)
        m_movie.insert(importer);
}

void IM_FrameworkImpl::UnregisterMovieImporter(SDK_MovieImporter* importer)
{
    m_movie.erase(importer);
}

void IM_FrameworkImpl::RegisterBitmapImporter(SDK_BitmapImporter* importer)
{
    if (importer)
        m_bitmap.insert(importer);
}

void IM_FrameworkImpl::UnregisterBitmapImporter(SDK_BitmapImporter* importer)
{
    m_bitmap.erase(importer);
}

SDK_MessageHandler* IM_FrameworkImpl::GetMessageHandler()
{
    return m_messages;
}

SDK_DrawingImporter* IM_FrameworkImpl::GetDrawingImporterFor(const PL_FileSpec& file)
{
    return FrameworkImporterFor(m_drawing, file);
}

SDK_BitmapImporter* IM_FrameworkImpl::GetBitmapImporterFor(const PL_FileSpec& file)
{
    return FrameworkImporterFor(m_bitmap, file);
}

CM_PaletteList* IM_FrameworkImpl::GetPaletteList() const
{
    return m_project ? m_project->GetCurrentPaletteList() : nullptr;
}

UT_UndoRedoManager* IM_FrameworkImpl::GetUndoRedoManager() const
{
    return m_project ? m_project->GetUndoRedoManager() : nullptr;
}

bool IM_FrameworkImpl::GetAllBitmapImportersDialogFilter(FilterMap& map)
{
    map.clear();
    for (SDK_BitmapImporter* importer : m_bitmap)
        FrameworkAddToMap(importer, map);
    // The built-in reader is made just to be asked its description and extensions. It is not put
    // in m_bitmap, so GetBitmapImporterFor does not find it.
    PSD_DrawingImporter builtIn(0);
    FrameworkAddToMap(&builtIn, map);
    return true;
}

bool IM_FrameworkImpl::GetAllDrawingImportersDialogFilter(FilterMap& map)
{
    map.clear();
    for (SDK_DrawingImporter* importer : m_drawing)
        FrameworkAddToMap(importer, map);
    return true;
}

void IM_FrameworkImpl::GetAllDrawingImportersDialogFilter(UT_String& filter)
{
    // "ai" is left out of the loop and added once at the end, so it is listed even without
    // plug-ins. Importers offering ai and eps give "*.eps *.ai".
    QString combined;
    for (SDK_DrawingImporter* importer : m_drawing)
        for (const std::string& e : FrameworkExtensions(importer))
            if (e != "ai")
                combined += QStringLiteral("*.") + QString::fromStdString(e) + QLatin1Char(' ');
    combined += QStringLiteral("*.ai");
    QString text = QCoreApplication::translate("QObject", "All Supported Types") + QStringLiteral(" (") + combined +
                   QStringLiteral(");;");
    text += QCoreApplication::translate("QObject", "Illustrator Files") + QStringLiteral(" (*.ai);;");
    for (SDK_DrawingImporter* importer : m_drawing) {
        QStringList patterns;
        for (const std::string& e : FrameworkExtensions(importer))
            patterns << QStringLiteral("*.") + QString::fromStdString(e);
        text += QString::fromStdString(FrameworkDescription(importer)) + QLatin1Char('(') +
                patterns.join(QLatin1Char(' ')) + QStringLiteral(");;");
    }
    text += QCoreApplication::translate("QObject", "All Files") + QStringLiteral(" (*)");
    filter = UT_String(text);
}

void IM_MessageHandlerImpl::HandleMessage(MessageFlags flags, const unsigned short* text)
{
    std::u16string units;
    // The length is capped in case the text has no closing zero; a null text gives an empty
    // message.
    for (int i = 0; text && i < SDK_FileSpec::kUnits * 16 && text[i]; ++i)
        units += char16_t(text[i]);
    // The set drops exact repeats and sorts by flags, then text, so the order of arrival is not
    // kept.
    m_messages.insert({int(flags), UT_String(units)});
}

void IM_MessageHandlerImpl::HandleUnsupportedFeatureWarning(UnsupportedFeature feature)
{
    const int f = int(feature);
    // The value may come from a plug-in and is used as an index into kFeatureNames, so anything
    // outside 0 to 8 is ignored.
    if (f < 0 || f > 8)
        return;
    if (UT_ShouldShowThisAnnoyingMessage(UT_String(kFeatureNames[f])))
        m_features.insert(f);
}

void IM_MessageHandlerImpl::GetReport(UT_String& text, int& count) const
{
    text.clear();
    // Without a feature the report is empty and the count 0, even if warnings are held. Two
    // features and one warning give a count of 3.
    count = int(m_features.size());
    if (m_features.empty())
        return;
    QString report = QCoreApplication::translate("QObject", "\nUnsupported Features:\n");
    for (int f : m_features)
        report += QString::fromLatin1(kFeatureNames[f]);
    // What the reader said of what it left out (the pages that lost their
    // text), a line each.
    for (const auto& [flags, message] : m_messages)
        if (flags == int(SDK_MessageHandler::eWarning)) {
            report += message.ToQString() + QLatin1Char('\n');
            ++count;
        }
    report += QLatin1Char('\n');
    text = UT_String(report);
}

// Messages taken here no longer appear as warnings in a later GetReport.
std::vector<UT_String> IM_MessageHandlerImpl::TakeMessages()
{
    std::vector<UT_String> taken;
    for (const auto& [flags, message] : m_messages)
        taken.push_back(message);
    m_messages.clear();
    return taken;
}

void IM_MessageHandlerImpl::Reset()
{
    m_features.clear();
    m_messages.clear();
}

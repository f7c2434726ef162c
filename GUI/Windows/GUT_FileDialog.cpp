/*
 * Asks the user for files or folders and remembers, per key, the folder of the last choice. The
 * public calls fill a DialogRequest, which RunDialog answers with an installed script or a real
 * dialog while the parent is disabled. A save script, where set, answers GetSaveAsFileName before
 * any request is made. Multiple selections are split by ExtractParts into name prefix and trailing
 * number, gathered in one UT_FileList per prefix and returned in numeric order.
 */
#include "GUI/Windows/GUT_FileDialog.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "Service/UtilitiesSrv/PL_FileUtil.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

bool GUT_FileDialog::g_inFileDialog = false;

namespace {

const UT_String kSection("UserFilePath");

GUT_FileDialog::SaveAsScript& SaveScript()
{
    // Made on first use, so a script can be set at any point of start-up. An empty function means
    // that no script is installed.
    static GUT_FileDialog::SaveAsScript script;
    return script;
}

GUT_FileDialog::DialogScript& DialogScriptHolder()
{
    static GUT_FileDialog::DialogScript script;
    return script;
}

UT_String Tr(const char* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

// The parent is disabled and the flag up for exactly as long as a dialog is.
class DialogScope
{
public:
    // The parent may be null, and then only the flag changes. Otherwise it must outlive the scope,
    // which touches it again at the end.
    explicit DialogScope(QWidget* parent)
        : m_parent(parent)
    {
        if (m_parent)
            m_parent->setEnabled(false);
        GUT_FileDialog::g_inFileDialog = true;
    }
    ~DialogScope()
    {
        GUT_FileDialog::g_inFileDialog = false;
        if (m_parent)
            m_parent->setEnabled(true);
    }

private:
    QWidget* m_parent;
};

// The open dialog. A document package (a project's folder) is a document
// here: opening it, by a double click, the Open button or its typed path,
// chooses it instead of walking into it.
class OpenFileDialog : public QFileDialog
{
public:
    OpenFileDialog(const GUT_FileDialog::DialogRequest& request)
        : QFileDialog(request.owner, request.caption.ToQString(), request.start.ToQString(),
                      request.filter.ToQString())
    {
        setObjectName(QStringLiteral("GUT_OpenDialog"));
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        // The desktop's own dialog would walk into the folder without a word.
        setOption(QFileDialog::DontUseNativeDialog);
        // A double click on a package arrives here, once the dialog has already entered the
        // folder. The button and a typed path come through accept().
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) { TakePackage(folder); });
    }

    // The package chosen, or empty.
    const QString& Package() const { return m_package; }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (chosen.size() == 1 && TakePackage(chosen.front()))
            return;
        QFileDialog::accept();
    }

private:
    bool TakePackage(const QString& folder)
    {
        // Once a package is taken, later signals change nothing. The folder test comes first, so
        // only existing folders are asked whether they are a bundle.
        if (!m_package.isEmpty() || !QFileInfo(folder).isDir() || !PL_FileSpec(UT_String(folder)).IsBundle())
            return false;
        m_package = QFileInfo(folder).absoluteFilePath();
        // QFileDialog::accept would walk into a folder in these file modes, so the dialog is
        // closed through QDialog instead.
        QDialog::done(QDialog::Accepted);
        return true;
    }

    QString m_package;
};

std::vector<UT_String> OpenDialog(const GUT_FileDialog::DialogRequest& request)
{
    OpenFileDialog dialog(request);
    std::vector<UT_String> chosen;
    if (dialog.exec() != QDialog::Accepted)
        return chosen;
    // Asked before the selection: after a double click the dialog already stands inside the
    // package, and its selection no longer names the package.
    if (!dialog.Package().isEmpty()) {
        chosen.emplace_back(dialog.Package());
        return chosen;
    }
    for (const QString& path : dialog.selectedFiles())
        chosen.emplace_back(path);
    return chosen;
}

// A dialog without a window of its own to belong to would be transient for
// Qt's hidden leader window, and a click on the main window could bury it.
QWidget* OwnerOf(QWidget* parent)
{
    if (parent)
        return parent;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return GUT_MessageHandler::GetMainWindow();
}

std::vector<UT_String> RunDialog(GUT_FileDialog::DialogRequest request)
{
    // Set up before the script is asked, so a scripted answer runs under the same flag and
    // disabled parent as a real dialog. Only the given parent is disabled, not an owner that
    // OwnerOf finds in its place.
    DialogScope scope(request.parent);
    request.owner = OwnerOf(request.parent);
    if (DialogScriptHolder())
        return DialogScriptHolder()(request);
    std::vector<UT_String> chosen;
    if (request.folder) {
        const QString path = QFileDialog::getExistingDirectory(request.owner, request.caption.ToQString(),
                                                               request.start.ToQString(), QFileDialog::ShowDirsOnly);
        if (!path.isEmpty())
            chosen.emplace_back(path);
    } else if (request.save) {
        // Qt's own overwrite question is off because the chosen name may not be final:
        // GetSaveAsFileName still sets the extension and then asks for itself.
        const QString path =
            QFileDialog::getSaveFileName(request.owner, request.caption.ToQString(), request.start.ToQString(),
                                         request.filter.ToQString(), nullptr, QFileDialog::DontConfirmOverwrite);
        if (!path.isEmpty())
            chosen.emplace_back(path);
    } else {
        chosen = OpenDialog(request);
    }
    return chosen;
}

// Prefixes that UT_CompareNoCase finds equal share one group, even when they are spelled
// differently.
struct PrefixLess
{
    bool operator()(const UT_String& a, const UT_String& b) const { return UT_CompareNoCase(a, b) < 0; }
};

// The decimal value of a digit run, saturated at INT_MAX.
int NumberOf(const UT_String& digits)
{
    // The value is at most INT_MAX before each step, and ten times that plus nine still fits in 64
    // bits. So "0042" gives 42, "3000000000" gives INT_MAX and an empty run gives 0. The
    // characters must all be digits, as ExtractParts delivers them.
    long long value = 0;
    for (char16_t c : digits) {
        value = value * 10 + (c - u'0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

PL_FileSpec FolderOf(const PL_FileSpec& file)
{
    // Up() changes the spec in place, so it works on a copy and the caller's file stays as it is.
    PL_FileSpec folder = file;
    folder.Up();
    return folder;
}

} // namespace

void GUT_FileDialog::SetSaveAsScript(SaveAsScript script)
{
    SaveScript() = std::move(script);
}

// Returns an empty string when the user cancels. The remembered folders are neither read nor
// updated here.
UT_String GUT_FileDialog::GetExistingFolder(const UT_String& start, const UT_String& caption, QWidget* parent)
{
    DialogRequest request;
    request.folder = true;
    request.caption = caption;
    request.start = start;
    request.parent = parent;
    const std::vector<UT_String> chosen = RunDialog(request);
    return chosen.empty() ? UT_String() : chosen.front();
}

void GUT_FileDialog::SetDialogScript(DialogScript script)
{
    DialogScriptHolder() = std::move(script);
}

void GUT_FileDialog::GUT_SetUserFilePath(const char* key, const PL_FileSpec& folder)
{
    // A null key counts as an empty one, here and in GUT_GetUserFilePath, so that both reach the
    // same entry.
    PR_Preferences::GetInstance()->StoreUserPathPref(kSection, UT_String(key ? key : ""), folder);
}

PL_FileSpec GUT_FileDialog::GUT_GetUserFilePath(const char* key, const PL_FileSpec& defaultFolder)
{
    return PR_Preferences::GetInstance()->LoadUserPathPref(kSection, UT_String(key ? key : ""), defaultFolder);
}

std::vector<PL_FileSpec> GUT_FileDialog::GetOpenFileName(bool multiple, const PL_FileSpec& defaultFolder,
                                                         const UT_String& filter, QWidget* parent, const char* key,
                                                         const UT_String& caption)
{
    const PL_FileSpec start = GUT_GetUserFilePath(key, defaultFolder);
    UT_String plainFilter = filter;
    // Only the small accented e is replaced, in a copy of the filter. GetSaveAsFileName passes its
    // filter on unchanged.
    std::replace(plainFilter.begin(), plainFilter.end(), u'\u00e9', u'e');
    qCDebug(cvnDiagnostics, "New filter: \"%s\"", plainFilter.utf8().c_str());

    DialogRequest request;
    request.multiple = multiple;
    request.caption = caption;
    request.start = start.GetFilePath();
    request.filter = plainFilter;
    request.parent = parent;
    std::vector<UT_String> answer = RunDialog(request);
    // A script may answer with more files than were asked for.
    if (!multiple && answer.size() > 1)
        answer.resize(1);

    std::vector<PL_FileSpec> files;
    for (const UT_String& path : answer)
        if (!path.empty())
            files.emplace_back(path);
    if (files.empty())
        return files;
    // Reached only after a real choice, so cancelling keeps the old folder. For a package this is
    // the folder that holds it, not the package itself.
    GUT_SetUserFilePath(key, FolderOf(files.front()));
    if (!multiple)
        return files;

    // Groups come out in prefix order and each group in number order: shot_10, b_1 and shot_9
    // return as b_1, shot_9, shot_10. A plain text sort would put shot_10 before shot_9.
    std::map<UT_String, std::unique_ptr<UT_FileList>, PrefixLess> groups;
    // Prefixes seen before, spelled exactly so: most files of a sequence skip
    // the locale-aware comparison.
    std::unordered_map<std::u16string, UT_FileList*> seen;
    for (const PL_FileSpec& file : files) {
        UT_String prefix, number;
        ExtractParts(file, prefix, number);
        if (auto known = seen.find(prefix); known != seen.end()) {
            known->second->Add(file);
            continue;
        }
        auto it = groups.find(prefix);
        if (it == groups.end())
            it = groups.emplace(prefix, std::make_unique<UT_FileList>(prefix, file)).first;
        else
            it->second->Add(file);
        // The raw pointer stays valid because the list is owned by the map, which outlives this
        // lookup and drops no entry. A second spelling of a prefix gets its own entry here,
        // pointing to the same list.
        seen.emplace(prefix, it->second.get());
    }
    files.clear();
    for (auto& [prefix, group] : groups)
        for (const PL_FileSpec& file : group->Vectorize())
            files.push_back(file);
    return files;
}

PL_FileSpec GUT_FileDialog::GetSaveAsFileName(const PL_FileSpec& defaultFolder, const UT_String& defaultName,
                                              const UT_String& filter, const UT_String& extension, QWidget* parent,
                                              const char* key, const UT_String& caption)
{
    // The script's answer is final: no name check, extension, overwrite question or stored folder
    // follows.
    if (SaveScript())
        return SaveScript()(defaultFolder, defaultName, caption);
    PL_FileSpec start = GUT_GetUserFilePath(key, defaultFolder);
    // Built once, ahead of the loop, so each retry starts from the default name again and not from
    // the name just refused.
    start.Add(defaultName);

    PL_FileSpec result;
    for (;;) {
        result = PL_FileSpec();
        DialogRequest request;
        request.save = true;
        request.caption = caption;
        request.start = start.GetFilePath();
        request.filter = filter;
        request.parent = parent;
        const std::vector<UT_String> answer = RunDialog(request);
        // Cancelling is the way out of the loop without a file, and the caller gets an empty spec.
        if (answer.empty() || answer.front().empty())
            break;
        result = PL_FileSpec(answer.front());
        const UT_String name = result.GetName(true);
        // The name is checked as the user entered it, before the extension is set.
        if (!ValidateFileName(name)) {
            UT_MessageBox(UT_MessageHandler::eWarning, Tr("Save As"),
                          UT_FormatMessage(Tr("%1$S\n\rThe above filename is invalid.\n[E1104]"), name));
            continue;
        }
        // Must come before the existence test, so that the question is about the file that is
        // really returned.
        result.SetExtension(extension);
        // Asked whenever something is there, readable or not.
        if (QFileInfo::exists(result.GetFilePath().ToQString())) {
            const int answerButton = UT_MessageBox(
                UT_MessageHandler::eInformation, Tr("Save As"),
                UT_FormatMessage(Tr("%1$S already exists.  Do you want to replace it?"), result.GetName(true)),
                Tr("Yes"), Tr("No"));
            // Only answer 1 accepts the file. Any other answer brings the dialog back instead of
            // giving up the save.
            if (answerButton != 1)
                continue;
        }
        GUT_SetUserFilePath(key, FolderOf(result));
        return result;
    }
    return PL_FileSpec();
}

// Hands back the path as chosen, or an empty string on cancel. Unlike GetSaveAsFileName it checks
// no name, sets no extension, does not ask before replacing a file and remembers no folder.
UT_String GUT_FileDialog::GetSaveFileName(const UT_String& start, const UT_String& caption, QWidget* parent,
                                          const UT_String& filter)
{
    DialogRequest request;
    request.save = true;
    request.caption = caption;
    request.start = start;
    request.filter = filter;
    request.parent = parent;
    const std::vector<UT_String> answer = RunDialog(request);
    return answer.empty() ? UT_String() : answer.front();
}

UT_FileList::UT_FileList(const UT_String& prefix, const PL_FileSpec& first)
    : m_prefix(prefix)
    , m_files{first}
{}

std::vector<PL_FileSpec> UT_FileList::Vectorize()
{
    // The order of _FileLess, each file's number read once.
    std::vector<std::pair<int, PL_FileSpec>> keyed;
    keyed.reserve(m_files.size());
    for (const PL_FileSpec& file : m_files) {
        UT_String prefix, number;
        ExtractParts(file, prefix, number);
        keyed.emplace_back(NumberOf(number), file);
    }
    // Only the numbers are compared. Files with equal numbers, such as a1 and a01, may come out in
    // either order, and a file without a number counts as 0.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The sorted order is written back into the list itself, not just into the returned copy.
    for (std::size_t i = 0; i < keyed.size(); ++i)
        m_files[i] = keyed[i].second;
    return m_files;
}

bool ExtractParts(const PL_FileSpec& file, UT_String& prefix, UT_String& number)
{
    const UT_String path = file.GetFilePath();
    const std::size_t dot = path.rfind(u'.');
    UT_String stem = dot != UT_String::npos && dot >= 1 ? path.substr(0, dot) : UT_String();
    const std::size_t slash = stem.rfind(u'/');
    if (slash != UT_String::npos && slash >= 1)
        stem = stem.substr(slash + 1);
    std::size_t end = stem.size();
    while (end > 0 && stem[end - 1] >= u'0' && stem[end - 1] <= u'9')
        --end;
    // A name made of digits alone is kept whole as the prefix, so 0012.png and 0013.png fall into
    // separate groups. The number is not written here, so callers pass in an empty string.
    if (stem.empty() || end == 0) {
        prefix = stem;
        return true;
    }
    prefix = stem.substr(0, end);
    number = stem.substr(end);
    return true;
}

// Ignores the prefixes, so the order means something only among files of one group. It has to
// agree with the sort in Vectorize.
bool _FileLess(const PL_FileSpec& a, const PL_FileSpec& b)
{
    UT_String prefixA, numberA, prefixB, numberB;
    ExtractParts(a, prefixA, numberA);
    ExtractParts(b, prefixB, numberB);
    return NumberOf(numberA) < NumberOf(numberB);
}

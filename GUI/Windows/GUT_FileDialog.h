#pragma once

// GUT_FileDialog: the program's file dialogs. Each caller names a key under
// which the folder last used is kept ("UserFilePath" preferences), so every
// kind of import opens where the user last went. While a dialog is up its
// parent is disabled and g_inFileDialog is true (the views refuse external
// drags then). A dialog without a parent still belongs to a window: the
// modal dialog it was asked from, else the main window. A multiple choice comes back ordered as numbered sequences
// (walk_0001, walk_0002, ...). Save As checks the name, forces the
// caller's extension and asks before replacing a file, reopening until the
// answer is acceptable or cancelled.

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <functional>
#include <vector>

class QStringList;
class QWidget;

class GUT_FileDialog
{
public:
    static bool g_inFileDialog;

    // Empty when the user cancelled; one file at most unless `multiple`.
    static std::vector<PL_FileSpec> GetOpenFileName(bool multiple, const PL_FileSpec& defaultFolder,
                                                    const UT_String& filter, QWidget* parent, const char* key,
                                                    const UT_String& caption);
    // The path to save to, with `extension` as its extension; empty when the
    // user cancelled.
    static PL_FileSpec GetSaveAsFileName(const PL_FileSpec& defaultFolder, const UT_String& defaultName,
                                         const UT_String& filter, const UT_String& extension, QWidget* parent,
                                         const char* key, const UT_String& caption);

    // A plain save dialog opened on `start` (a folder and a name), showing
    // the filter when one is given, no extension forced; empty when the user
    // cancelled.
    static UT_String GetSaveFileName(const UT_String& start, const UT_String& caption, QWidget* parent,
                                     const UT_String& filter = UT_String());

    // A folder the user picks (folders only); empty when cancelled.
    static UT_String GetExistingFolder(const UT_String& start, const UT_String& caption, QWidget* parent);

    static void GUT_SetUserFilePath(const char* key, const PL_FileSpec& folder);
    static PL_FileSpec GUT_GetUserFilePath(const char* key, const PL_FileSpec& defaultFolder);

    // Replaces a whole Save As call, for automated runs of its callers; an
    // empty function restores the real one.
    using SaveAsScript = std::function<PL_FileSpec(const PL_FileSpec& startFolder, const UT_String& proposedName,
                                                   const UT_String& caption)>;
    static void SetSaveAsScript(SaveAsScript script);

    // Stands in for the Qt dialog itself (open and save alike): the paths
    // the user would choose, none for cancelling. The rules around the
    // dialog still run.
    struct DialogRequest
    {
        bool save = false;
        bool multiple = false;
        // A folder, not a file (the filter is unused).
        bool folder = false;
        UT_String caption;
        UT_String start;
        UT_String filter;
        QWidget* parent = nullptr;
        // The window the dialog belongs to and stays above: the parent, else
        // the modal dialog it was asked from, else the main window. Set by
        // the dialog itself, not by its callers.
        QWidget* owner = nullptr;
    };
    using DialogScript = std::function<std::vector<UT_String>(const DialogRequest& request)>;
    static void SetDialogScript(DialogScript script);
};

// One group of chosen files that share a prefix.
class UT_FileList
{
public:
    UT_FileList(const UT_String& prefix, const PL_FileSpec& first);
    void Add(const PL_FileSpec& file) { m_files.push_back(file); }
    // Sorts the files by their number (in place) and returns a copy.
    std::vector<PL_FileSpec> Vectorize();
    const UT_String& GetPrefix() const { return m_prefix; }

private:
    UT_String m_prefix;
    std::vector<PL_FileSpec> m_files;
};

// Splits a file's name into its prefix and trailing number: walk_0012.png
// gives walk_ and 0012, walk.png gives walk, 0012.png gives 0012; a path
// without an extension gives an empty prefix. Always true.
bool ExtractParts(const PL_FileSpec& file, UT_String& prefix, UT_String& number);
// a before b when a's number is smaller (an empty number counts as 0; long
// digit runs saturate instead of overflowing).
bool _FileLess(const PL_FileSpec& a, const PL_FileSpec& b);

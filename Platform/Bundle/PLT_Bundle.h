#pragma once

// The program's bundle: the resource folder that ships beside the executable
// and the per-language string tables inside it.
//
// Layout:  <resources>/<language>.lproj/<table>.strings
// A table holds lines  "key" = "value";  with C-style comments, as the
// ".strings" files of desktop bundles do (UTF-8, or UTF-16 with a BOM).

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace PLT_Bundle {

// The resource folder: the one set by SetResourceFolder, else the folder
// named by the environment variable CELVANE_RESOURCES, else "Resources"
// beside the executable. No trailing separator.
std::u16string ResourceFolder();

// Points the bundle at another resource folder (tests, or a program that
// runs from somewhere else). An empty path goes back to the default.
// Forgets every table read so far.
void SetResourceFolder(const std::u16string& path);

// The program's installation: the folder that holds the resource folder
// (as shipped, the executable lies there too). The root folder when the
// resource folder is the root itself.
std::u16string InstallationFolder();

// Languages tried in order when a text is looked up, as folder stems
// ("fr_CA", "fr", ...). By default the user's interface languages, then the
// development language "en".
std::vector<std::string> PreferredLanguages();

// Replaces the languages tried (the development language "en" is still
// tried last). An empty list goes back to the user's languages.
void SetPreferredLanguages(const std::vector<std::string>& languages);

// Looks the key up in the named table, language by language. True and the
// text in `value` when some language's table holds the key.
bool LookUpString(const std::u16string& key, const std::string& table, std::u16string& value);

// The localised text of the key in the table, or `fallback` when no table
// holds it.
std::u16string CopyLocalizedString(const std::u16string& key, const std::u16string& fallback, const std::string& table);

// The absolute path of a resource file: `name` in `subFolder` (may be
// empty) of the resource folder, else of the preferred languages' folders
// (<language>.lproj/<subFolder>/<name>). Empty when none holds it.
std::u16string FindResource(const std::u16string& name, const std::u16string& subFolder);
// The same, answering only with a regular file: a folder of that name is
// passed over for the next candidate.
std::u16string FindResourceFile(const std::u16string& name, const std::u16string& subFolder);
// The regular files of one resource sub-folder, read with one listing of
// each folder FindResourceFile looks in (the resource folder's, then each
// preferred language's) instead of a look a name. Made, it does not see
// later changes to the folders.
class FolderIndex
{
public:
    explicit FolderIndex(const std::u16string& subFolder);
    // What FindResourceFile(name, subFolder) gave when the index was made;
    // name in UTF-8.
    std::u16string Find(std::string_view name) const;

private:
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    // Each folder looked in, with a slash, and its files' names in UTF-8.
    std::vector<std::pair<std::u16string, std::unordered_set<std::string, NameHash, std::equal_to<>>>> m_folders;
};

// Forgets every table read so far, so edited files are read again.
void FlushCaches();

// Reads the entries of one ".strings" text. A damaged text keeps the
// entries before the damage; `error` (when given) then says where it broke.
// Later entries with the same key replace earlier ones.
std::vector<std::pair<std::u16string, std::u16string>> ParseStringsTable(const std::string& bytes,
                                                                         std::string* error = nullptr);

} // namespace PLT_Bundle

/*
 * Checks how a library name becomes a path in the library folder, and that opening such a path
 * loads the file and finds its symbols. FolderGuard sets the folder for the length of a test. The
 * loading test borrows the system's zlib under another name through a link, and is skipped where
 * none is found.
 */
#include "Service/UtilitiesSrv/oswUtil.h"

#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace {

// The destructor sets an empty folder and not the previous one, so guards do not nest as a stack:
// a second guard simply replaces the first.
struct FolderGuard
{
    explicit FolderGuard(const QString& folder) { oswUtil::setLibraryFolderForTesting(folder); }
    ~FolderGuard() { oswUtil::setLibraryFolderForTesting({}); }
};

// The file of the system's zlib, which the test links indirectly through Qt.
std::string ZlibFile()
{
    // RTLD_NOLOAD gives a handle only if the library is already in the process; the second dlopen
    // covers the other case.
    void* h = dlopen("libz.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        h = dlopen("libz.so.1", RTLD_NOW);
    if (!h)
        return {};
    link_map* map = nullptr;
    std::string path;
    if (dlinfo(h, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        path = map->l_name;
    // The path was copied out first, because the link map may go away with the library.
    dlclose(h);
    return path;
}

} // namespace

TEST(oswUtil, library_paths_are_the_folder_and_the_name_as_given)
{
    CvnTestTemp tmp;
    FolderGuard guard(tmp.path());
    EXPECT_EQ(oswUtil::getDynamicLibPath("libpanda"), tmp.path() + "/libpanda");
    EXPECT_EQ(oswUtil::getDynamicLibPath("libpanda.so"), tmp.path() + "/libpanda.so");
    EXPECT_EQ(DllBuildFrameworkName(nullptr), tmp.path() + "/dummy");
    EXPECT_EQ(DllBuildFrameworkName("libsndfile"), tmp.path() + "/libsndfile");
    // A folder given with a trailing slash must not lead to a double slash in the path.
    FolderGuard slash(tmp.path() + "/");
    EXPECT_EQ(oswUtil::getDynamicLibPath("x"), tmp.path() + "/x");
}

TEST(DllOpen, loads_a_library_by_its_name_without_the_ending_and_resolves_symbols)
{
    const std::string zlib = ZlibFile();
    if (zlib.empty())
        GTEST_SKIP() << "no zlib on this system to load";
    CvnTestTemp tmp;
    ASSERT_EQ(symlink(zlib.c_str(), tmp.file("libzcopy.so").toLocal8Bit().constData()), 0);
    FolderGuard guard(tmp.path());
    void* handle = DllOpen(DllBuildFrameworkName("libzcopy"));
    ASSERT_NE(handle, nullptr) << DllError();
    EXPECT_NE(DllSymbol(handle, "zlibVersion"), nullptr);
    EXPECT_EQ(DllSymbol(handle, "no_such_symbol_here"), nullptr);
    EXPECT_EQ(DllClose(handle), 0);

    EXPECT_EQ(DllOpen(DllBuildFrameworkName("libzcopy.so")), nullptr) << "the ending is added once more";
    EXPECT_NE(std::string(DllError()), "");
    EXPECT_EQ(DllOpen(DllBuildFrameworkName("libmissing")), nullptr);
    EXPECT_NE(std::string(DllError()), "");
}

#pragma once

// Optional libraries the program does not link against are loaded at run
// time from its private library folder ("lib" beside the executable).

#include <QString>

class oswUtil
{
public:
    // The private library folder, "/" and the name exactly as given; empty
    // when there is no such folder.
    static QString getDynamicLibPath(const QString& libraryName);
    // Tests put the library folder elsewhere; an empty path restores the default.
    static void setLibraryFolderForTesting(const QString& folder);
};

// getDynamicLibPath of the name, or of "dummy" without one.
QString DllBuildFrameworkName(const char* libraryName);
// Appends ".so" and loads the library with every symbol bound now; none on failure.
void* DllOpen(const QString& path);
void* DllSymbol(void* handle, const char* symbol);
int DllClose(void* handle);
// The loader's last error text; empty when there is none.
const char* DllError();

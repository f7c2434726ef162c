#pragma once

// PLPG_SharedObject: one shared object loaded into the program at run time
// (the dynamic loader through QLibrary), and the listing of a folder's
// shared objects. A loaded object is never unloaded behind the program's
// back: its code may still be referenced until exit, and unloading it would
// run its static destructors while importers it registered are still held.

#include <memory>
#include <string>
#include <vector>

class QLibrary;

class PLPG_SharedObject
{
public:
    explicit PLPG_SharedObject(const std::string& path);
    ~PLPG_SharedObject(); // leaves the object loaded
    PLPG_SharedObject(const PLPG_SharedObject&) = delete;
    PLPG_SharedObject& operator=(const PLPG_SharedObject&) = delete;

    // False when the object will not load (ErrorString says why).
    bool Load();
    // The address of an exported C symbol, or null.
    void* Resolve(const char* symbol) const;
    // Unloads an object found not to be wanted, before any of its code ran
    // beyond its initialisers.
    void Unload();
    std::string ErrorString() const;
    const std::string& Path() const { return m_path; }

    // The shared objects (names ending in ".so", any case) directly in the
    // folder, as full paths sorted by name; none for a missing folder.
    static std::vector<std::string> List(const std::string& folder);

private:
    std::string m_path;
    std::unique_ptr<QLibrary> m_library;
};

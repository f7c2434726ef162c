#pragma once

// Reading the companion apps' project archives. The registration calls make
// the model classes known to a class registry (the program does it once at
// start-up, with the shared registry, before any archive is read).

#include <memory>
#include <string>

class PLAR_ClassRegistry;
class HWPI_M_Project;
class M_Project;

// The tablet app's classes, its text graphic among them.
void HWPI_RegisterModelClasses(PLAR_ClassRegistry& registry);
// Wendrel's eight classes.
void WDK_RegisterModelClasses(PLAR_ClassRegistry& registry);

// The project of an archive file through the shared registry; null, with
// the reason, when the file is no archive, names a class outside the
// registry, is damaged or holds something other than a project.
std::shared_ptr<HWPI_M_Project> HWPI_UnarchiveProject(const std::string& path, std::string* error = nullptr);
std::shared_ptr<M_Project> WDK_UnarchiveProject(const std::string& path, std::string* error = nullptr);

// Which app wrote an archive, from its root record's class.
enum class TP_ArchiveKind { None, Tablet, Wendrel };
TP_ArchiveKind TP_ArchiveKindOfFile(const std::string& path);

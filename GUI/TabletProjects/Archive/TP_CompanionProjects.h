#pragma once

// Start-up of the companion apps' projects: makes their archive classes
// known to the shared registry and installs the bitmap system's reader.
// The program calls it once at start-up, test mains too; calling it again
// does no harm.

void TP_InstallCompanionProjects();

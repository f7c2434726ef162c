#pragma once

// Makes the template library what the scene model reaches for old library
// paths and for building the scenes of media objects. Start-up calls it
// once; calling it again changes nothing.
void QV_InstallTemplateLibrary();

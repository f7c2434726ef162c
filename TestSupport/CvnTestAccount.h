#pragma once

#include <string>

// Puts the test program in an account of its own, first thing in main: a
// scratch folder holding a home with its XDG folders, a runtime folder and
// a temporary folder, named in the environment (HOME, XDG_*, TMPDIR), so that
// neither the program nor the programs it starts read or write the home of
// whoever runs it, and no result depends on what that home holds.
//
// The tests go on in a child process; the calling process waits for it,
// removes the scratch folder whatever became of the child (a failure, a
// crash, a stop asked of either) and ends as the child ended. A gtest death
// test's re-run child keeps the account of its parent.
//
// Returns in the child only; when no account can be made it says why on
// standard error and the program ends with 1, never running in the real home.
void CvnEnterOwnAccount(int argc, char** argv);

// The scratch folder of the account, or empty outside one.
std::string CvnAccountFolder();

// For a test library that prepares the environment at load, before main (a
// configuration file of its own, say): `then` runs again in the account once
// it is entered, so that what it made moves there and goes with it.
void CvnWhenInOwnAccount(void (*then)());

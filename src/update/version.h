#pragma once

#include <QString>

// This program's version, "3.6.8.10", set once in the build (the project's
// VERSION): the main window's caption ends with it, "Orlendix --version"
// prints it and the update check compares it with the server's.
QString ProgramVersion();

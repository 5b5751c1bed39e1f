#pragma once
// The version of the link library the program has bound, and the check that it is the
// program's own: the program relies on what its own build of the library means, so it starts
// with no other.

#include <QString>

// The real path of the file the bound library was loaded from; its SONAME when not known.
QString LoadedLibraryFile();

// The version that the library's file name bears: the runtime package installs
// libHalvoranLink.so.1 as a link to libHalvoranLink.so.<version>. A file named by the SONAME
// alone (the build's copy beside the program) bears none: it is taken as the program's own.
QString LibraryVersionOf(const QString& file);

// True when the bound library is of the program's version; otherwise false with a message for
// the user, naming both versions and the file, in *error.
bool CheckLibraryVersion(QString* error);

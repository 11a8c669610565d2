#pragma once
#include <QString>
#include <functional>

// Whether the database file lies on a network file system (NFS, SMB/CIFS...), where
// SQLite's locks cannot be trusted: several desks there may lose each other's saves.
namespace NetworkFolder {

// The network file system holding the path as a message names it ("NFS", "SMB/CIFS"...),
// empty when it is local or cannot be told.
QString kindOf(const QString& path);

// The French warning given the first time a run opens a database file on a network file
// system, naming the server mode and how to move to it; empty otherwise.
QString warningOnce(const QString& databasePath);

// For the tests: what the system says of a path's file system (statfs's f_type), and the
// warning not given yet. An empty function gives the system's answer back.
void setProbeForTests(std::function<long(const QString&)> probe);

} // namespace NetworkFolder

// The program's kept connection (platform/Database.h): each thread of a running program keeps one
// connection to the database file open, and every Connection made without a path is a handle on it,
// so that reading opens nothing and the engine reads the schema once. Its statements are prepared
// once and kept; each is reset as soon as its call returns, so that outside a transaction the
// program holds no lock between calls, nor while the user looks at a message. While a handle has a
// transaction open on it, or once the file has been replaced (a restore) or the program points at
// another file, a new handle opens a connection of its own, as a Connection made with a path always
// does; such a connection closes with its handle.
#pragma once

namespace platform {

class Connection;

// Lets go of this thread's kept connection: closed now when no handle is on it, else when the last
// handle goes (the next handle opens afresh). optimize: first let the engine bring its statistics
// up to date (PRAGMA optimize, from a sample of each table), waiting only briefly for another
// workstation; the program does so when it ends.
void closeKeptConnection(bool optimize = false);

// The number of connections this process has opened so far (each one reads the schema anew).
long long connectionsOpened();

// True when the connection is a handle on this thread's kept connection.
bool isKeptConnection(const Connection& c);

} // namespace platform

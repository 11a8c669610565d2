#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class Connection;
class ServerConnection;

// The layout of the program's database, one number for both engines: the file keeps it
// in its user_version, the server in the table tolve_layout of the schema tolve. A new
// database is made at kVersion (Schema::create, ServerSchema::create). A database of an
// earlier layout is brought to it by the steps below, in order, in one transaction, no
// row changed: the file when it is opened, the server by `tolve-cli upgrade` (its owner
// runs it; a desk that finds it behind says so and opens nothing).
//
// A feature that adds tables adds them to Schema::tables() (for new databases) and one
// step here that creates them on each engine, and raises kVersion to that step's number.
namespace SchemaLayout {

constexpr int kVersion = 6;

struct Step {
    int version;                        // the layout the step brings the database to
    void (*file)(Connection&);          // inside the upgrade's transaction; null for a step of the server alone
    void (*server)(ServerConnection&);  // the same; null for a step of the file alone
};
const std::vector<Step>& steps();

// The file. Throws AppError, the file then being as it was.
int fileVersion(Connection& c);
void upgradeFile(Connection& c);

// The server: 0 when its database holds none of the program's tables, 1 for a database an
// earlier build made (tables, functions and operators among everyone's in public).
int serverVersion(ServerConnection& c);
void writeServerVersion(ServerConnection& c, int version);
// Runs the steps the database lacks, then (re)creates every function, operator and rule
// of the program as this build defines them, and writes kVersion; the same again changes
// nothing. Returns the layout found. Throws AppError, the database then being as it was.
int upgradeServer(ServerConnection& c);
// The same on the server the connection text names, for callers above this layer.
struct ServerUpgrade {
    int found;        // the layout found
    QString where;    // the database, as the connection describes it
};
ServerUpgrade upgradeServer(const QString& conninfo);
// The program's functions and operators the database lacks, as "val(text)".
QStringList missingServerObjects(ServerConnection& c);
// Why the program cannot work on this database as it stands, in one French sentence
// naming the command that repairs it; empty when nothing keeps it from working.
// conninfo is the connection text to repeat in that command (its password left out).
QString serverProblem(ServerConnection& c, const QString& conninfo);

} // namespace SchemaLayout

#pragma once
#include <QString>

// Who the journal of changes names: the person by the login of the account the program
// runs under, the desk by the machine's host name. Tests fix them.
namespace JournalIdentity {

QString person();
QString desk();
// Empty texts give back the system's.
void setFixed(const QString& person, const QString& desk);

} // namespace JournalIdentity

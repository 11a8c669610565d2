#include "data/JournalIdentity.h"
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace {
struct Fixed {
    QString person, desk;
};
Fixed& fixed() {
    static Fixed f;
    return f;
}

// The account's own name rather than $USER, which any shell may set.
QString loginName() {
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}
}

namespace JournalIdentity {

QString person() { return fixed().person.isEmpty() ? loginName() : fixed().person; }
QString desk() { return fixed().desk.isEmpty() ? QSysInfo::machineHostName() : fixed().desk; }
void setFixed(const QString& person, const QString& desk) { fixed() = {person, desk}; }

} // namespace JournalIdentity

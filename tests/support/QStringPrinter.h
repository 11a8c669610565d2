#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

// Qt values as text in failure messages rather than as bytes. Every test file gets
// these before any other header (the build includes this file first), so the same
// value prints the same in every test program.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(QStringView text, std::ostream* os) { PrintTo(text.toString(), os); }
inline void PrintTo(QChar c, std::ostream* os) { *os << '\'' << QString(c).toStdString() << '\''; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) *os << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    *os << '}';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << "QByteArray(\"" << bytes.toStdString() << "\")"; }
inline void PrintTo(const QDate& d, std::ostream* os) { *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : "invalid date"); }
inline void PrintTo(const QTime& t, std::ostream* os) {
    *os << (t.isValid() ? t.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString() : "invalid time");
}
inline void PrintTo(const QDateTime& dt, std::ostream* os) {
    *os << (dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString() : "invalid date-time");
}
inline void PrintTo(const QVariant& v, std::ostream* os) {
    if (!v.isValid()) *os << "QVariant()";
    else if (v.isNull()) *os << "QVariant(" << v.typeName() << ", null)";
    else *os << "QVariant(" << v.typeName() << ", \"" << v.toString().toStdString() << "\")";
}

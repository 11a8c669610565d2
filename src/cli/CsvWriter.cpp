#include "cli/CsvWriter.h"
#include "data/SqlValue.h"
#include <cmath>

namespace CsvWriter {

static QString quoted(const QString& s) {
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r')) return s;
    QString q = s;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + q + u'"';
}

QString field(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // Beyond the range of doubles (a stored 1e400): the literal SQLite reads back as
        // that same value, as its JSON output writes it, never a bare "inf".
        if (std::isinf(d)) return d > 0 ? QStringLiteral("1e999") : QStringLiteral("-1e999");
        return SqlValue::shortestNumber(d);
    }
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return quoted(v.toString());
}

void writeRow(QTextStream& out, const QVariantList& values) {
    QStringList f;
    for (const QVariant& v : values) f << field(v);
    out << f.join(u',') << '\n';
}

void writeHeader(QTextStream& out, const QStringList& names) {
    QStringList f;
    for (const QString& n : names) f << quoted(n);
    out << f.join(u',') << '\n';
}

} // namespace CsvWriter

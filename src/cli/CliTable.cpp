/*
 * Shared output for the table commands: parsing --format, checking required options, and writing
 * one table. The table is written either as CSV through CsvWriter or as a JSON array with one
 * object per row. writeTable asks the row callback for each index in turn and types each JSON
 * value by its FieldDef. The callback must therefore return at least as many values as there are
 * fields, in the same order.
 */
#include "cli/CliTable.h"
#include "cli/CsvWriter.h"
#include "data/SqlValue.h"
#include <cmath>
#include <stdexcept>

namespace CliTable {

namespace {

QString jsonString(const QString& s) {
    QString r = QStringLiteral("\"");
    for (QChar ch : s) {
        switch (ch.unicode()) {
        case '"': r += QLatin1String("\\\""); break;
        case '\\': r += QLatin1String("\\\\"); break;
        case '\n': r += QLatin1String("\\n"); break;
        case '\r': r += QLatin1String("\\r"); break;
        case '\t': r += QLatin1String("\\t"); break;
        default:
            if (ch.unicode() < 0x20) r += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            else r += ch;
        }
    }
    return r + u'"';
}

QString jsonValue(const QVariant& v, FieldType type) {
    // A null value prints as null whatever the field type.
    if (v.isNull()) return QStringLiteral("null");
    switch (type) {
    case FieldType::Float: {
        const double d = v.toDouble();
        // JSON has no infinity or NaN, so those become null here, where CSV writes 1e999.
        return std::isfinite(d) ? SqlValue::shortestNumber(d) : QStringLiteral("null");
    }
    case FieldType::Integer: return QString::number(v.toLongLong());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return jsonString(v.toString());
    }
}

} // namespace

Format formatOption(const CliSupport::Options& o) {
    // Without --format the table is written as CSV.
    const QString f = o.value("format", "csv");
    if (f == u"csv") return Format::Csv;
    if (f == u"json") return Format::Json;
    throw std::invalid_argument(QStringLiteral("--format doit valoir csv ou json (reçu « %1 »)").arg(f).toStdString());
}

void require(const CliSupport::Options& o, const QStringList& names, const char* synopsis) {
    if (!o.positional.isEmpty()) throw std::invalid_argument(QStringLiteral("argument inattendu « %1 » ; attendu : %2")
                                                                 .arg(o.positional[0], QString::fromUtf8(synopsis)).toStdString());
    for (const QString& n : names)
        if (!o.has(n)) throw std::invalid_argument(QStringLiteral("--%1 manquant ; attendu : %2")
                                                       .arg(n, QString::fromUtf8(synopsis)).toStdString());
}

void writeTable(QTextStream& out, Format format, const QList<FieldDef>& fields, size_t rowCount,
                const std::function<std::vector<QVariant>(size_t)>& row) {
    QStringList names;
    for (const FieldDef& f : fields) names << f.name;
    if (format == Format::Csv) {
        CsvWriter::writeHeader(out, names);
        for (size_t i = 0; i < rowCount; ++i) {
            const std::vector<QVariant> values = row(i);
            CsvWriter::writeRow(out, QVariantList(values.begin(), values.end()));
        }
        return;
    }
    QStringList keys;
    // Keys are escaped once, each ending with its colon, and reused for every row.
    for (const QString& n : names) keys << jsonString(n) + u':';
    out << '[';
    for (size_t i = 0; i < rowCount; ++i) {
        const std::vector<QVariant> values = row(i);
        out << (i ? ",\n" : "\n") << '{';
        for (int c = 0; c < fields.size(); ++c)
            out << (c ? "," : "") << keys[c] << jsonValue(values[size_t(c)], fields[c].type);
        out << '}';
    }
    // Each row starts on its own line, and so does the closing bracket; with no rows the output is
    // just [].
    out << (rowCount ? "\n]\n" : "]\n");
}

} // namespace CliTable

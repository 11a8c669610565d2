#include "cli/Cli.h"
#include "cli/CliCommands.h"
#include "cli/CsvWriter.h"
#include "monthly/StatementReport.h"
#include "data/Connection.h"
#include "data/AppError.h"
#include "data/SqlValue.h"
#include "monthly/MonthlyStatement.h"
#include "monthly/NatureTotals.h"
#include <QFileInfo>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

enum class Format { Csv, Json };

Format formatOption(const CliSupport::Options& o) {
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
    if (v.isNull()) return QStringLiteral("null");
    switch (type) {
    case FieldType::Float: {
        const double d = v.toDouble();
        return std::isfinite(d) ? SqlValue::shortestNumber(d) : QStringLiteral("null");
    }
    case FieldType::Integer: return QString::number(v.toLongLong());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return jsonString(v.toString());
    }
}

// Rows are computed before anything is written, so a failure prints nothing.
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
    for (const QString& n : names) keys << jsonString(n) + u':';
    out << '[';
    for (size_t i = 0; i < rowCount; ++i) {
        const std::vector<QVariant> values = row(i);
        out << (i ? ",\n" : "\n") << '{';
        for (int c = 0; c < fields.size(); ++c)
            out << (c ? "," : "") << keys[c] << jsonValue(values[size_t(c)], fields[c].type);
        out << '}';
    }
    out << (rowCount ? "\n]\n" : "]\n");
}

} // namespace

int cliStatement(const QStringList& args, QTextStream& out) {
    const char* synopsis = "statement (--db PATH | --server CONN) --month M --year Y [--allowance P] [--format csv|json | --pdf FILE]";
    const auto o = CliSupport::parse(args, {"db", "server", "month", "year", "allowance", "format", "pdf"}, {});
    require(o, {"month", "year"}, synopsis);
    const int month = CliSupport::intOption(o, "month", 0, 1, 12);
    const int year = CliSupport::intOption(o, "year", 0, 1, 9999);
    const double allowance = CliSupport::allowance(o);
    const Format format = formatOption(o);
    if (o.has("pdf") && o.has("format"))
        throw std::invalid_argument(QStringLiteral("--pdf et --format s'excluent ; attendu : %1").arg(QString::fromUtf8(synopsis)).toStdString());
    if (o.has("pdf") && o.value("pdf").isEmpty())
        throw std::invalid_argument(QStringLiteral("--pdf attend un nom de fichier").toStdString());
    Connection c;
    CliSupport::openDatabase(o, c, QString::fromUtf8(synopsis));
    if (o.has("pdf")) {
        // The printed statement, the same pages as the preview's.
        StatementReport pdf(c, month, year, allowance);
        const int pages = pdf.write(o.value("pdf"));
        out << "État mensuel écrit : " << o.value("pdf") << " (" << pages << (pages > 1 ? " pages" : " page") << ")\n";
        return 0;
    }
    const MonthlyStatement s = MonthlyStatement::compute(c, month, year, allowance);
    writeTable(out, format, MonthlyStatement::fields(), s.rows().size(), [&](size_t i) { return s.values(s.rows()[i]); });
    return 0;
}

int cliTotals(const QStringList& args, QTextStream& out) {
    const char* synopsis = "totals (--db PATH | --server CONN) --month M --year Y [--format csv|json]";
    const auto o = CliSupport::parse(args, {"db", "server", "month", "year", "format"}, {});
    require(o, {"month", "year"}, synopsis);
    const int month = CliSupport::intOption(o, "month", 0, 1, 12);
    const int year = CliSupport::intOption(o, "year", 0, 1, 9999);
    const Format format = formatOption(o);
    Connection c;
    CliSupport::openDatabase(o, c, QString::fromUtf8(synopsis));
    const auto totals = NatureTotals::compute(c, month, year);
    writeTable(out, format, NatureTotals::fields(), totals.size(), [&](size_t i) { return NatureTotals::values(totals[i]); });
    return 0;
}

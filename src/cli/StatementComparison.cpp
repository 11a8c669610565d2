/*
 * Compares one monthly statement computed on two databases. The month comes from the latest
 * absence date in the source. Each side's rows are rendered as CSV lines, and the first differing
 * line number is kept for report.
 */
#include "cli/StatementComparison.h"
#include "cli/CsvWriter.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include "monthly/MonthlyStatement.h"
#include <QDateTime>
#include <QTextStream>

namespace {

// The statement's lines as tolve-cli statement prints them.
QStringList statementLines(Connection& c, int month, int year) {
    const MonthlyStatement s = MonthlyStatement::compute(c, month, year, std::nullopt);
    QStringList lines;
    lines.reserve(qsizetype(s.rows().size()));
    for (const MonthlyStatement::Row& r : s.rows()) {
        QString line;
        QTextStream out(&line);
        const std::vector<QVariant> values = s.values(r);
        // Rows go through the same CSV writer as the statement command, so two lines are equal
        // only when every printed value is.
        CsvWriter::writeRow(out, QVariantList(values.begin(), values.end()));
        out.flush();
        lines << line;
    }
    return lines;
}

} // namespace

StatementComparison StatementComparison::lastMonth(Connection& source, Connection& target) {
    StatementComparison result;
    const QDateTime last = SqlValue::toDateTime(SqlQuery::scalar(source, QStringLiteral("SELECT MAX([DATE]) FROM ABSSENCES")));
    // An empty ABSSENCES table gives a null maximum and an invalid date, so month stays 0 and
    // compared() is false.
    if (!last.isValid()) return result;
    result.month = last.date().month();
    result.year = last.date().year();
    const QStringList mine = statementLines(source, result.month, result.year);
    const QStringList theirs = statementLines(target, result.month, result.year);
    result.lines = int(mine.size());
    // The loop runs to the longer list. value(i) returns an empty string past the end, so the
    // bound checks also catch a missing line that an empty line would otherwise match. For
    // example, with 3 source lines and 2 target lines, i = 2 differs and firstDifference becomes
    // 3.
    for (qsizetype i = 0; i < qMax(mine.size(), theirs.size()); ++i)
        if (mine.value(i) != theirs.value(i) || i >= mine.size() || i >= theirs.size()) {
            result.firstDifference = int(i + 1);
            break;
        }
    return result;
}

QString StatementComparison::report() const {
    if (!compared()) return QStringLiteral("Aucune absence : pas d'état mensuel à comparer.");
    // The month is zero-padded to two digits, so month 3 prints as 03 before the slash and year.
    const QString when = QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
    if (identical()) return QStringLiteral("État mensuel de %1 identique des deux côtés : %2 ligne(s).").arg(when).arg(lines);
    return QStringLiteral("L'état mensuel de %1 diffère entre la source et la cible à partir de la ligne %2 : "
                          "la copie est faite, mais les deux bases ne donnent pas le même état.").arg(when).arg(firstDifference);
}

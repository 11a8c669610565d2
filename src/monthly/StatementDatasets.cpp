/*
 * Reads month, year and allowance from dataset parameters, computes the monthly statement or the
 * nature totals, and hands the results to the query datasets either as whole result sets or as a
 * row source. The row-source loader shares one LastStatement across its calls, so a second opening
 * of an unchanged month reuses the first computation. setDeferredLoaders installs the loaders
 * together with parameter checks that run at opening. open and reopenStatement close the datasets,
 * set their parameters, open them and force the count, so a failure reaches the caller and leaves
 * the datasets closed.
 */
#include "monthly/StatementDatasets.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "monthly/MonthlyStatement.h"
#include "monthly/NatureTotals.h"
#include "monthly/StatementRowSource.h"
#include <cmath>

namespace StatementDatasets {

namespace {

// Names match without regard to case. If two keys differ only in case, the first in the map's key
// order wins. An absent name gives a null QVariant.
QVariant find(const QVariantMap& params, const QString& name) {
    for (auto it = params.begin(); it != params.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    return QVariant();
}

[[noreturn]] void invalid(const QString& name, const QVariant& value) {
    throw AppError(QStringLiteral("Valeur incorrecte pour le paramètre %1 : « %2 »").arg(name, value.toString()));
}

// Text is trimmed and a comma is read as the decimal point, so " 12,5 " gives 12.5. Other types go
// through QVariant's own conversion. A failed conversion, NaN or infinity gives no value.
std::optional<double> number(const QVariant& v) {
    bool ok = false;
    double d;
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        d = s.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    } else {
        d = v.toDouble(&ok);
    }
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

} // namespace

int intParam(const QVariantMap& params, const QString& name) {
    const QVariant v = find(params, name);
    const std::optional<double> d = v.isNull() ? std::nullopt : number(v);
    // A null, non-numeric or fractional value throws, and so does a magnitude above a billion;
    // that bound keeps the cast to int in range. For example, "3" gives 3 and "3,5" throws.
    if (!d || *d != std::trunc(*d) || std::fabs(*d) > 1e9) invalid(name, v);
    return int(*d);
}

std::optional<double> realParam(const QVariantMap& params, const QString& name) {
    const QVariant v = find(params, name);
    // Unlike intParam, a null value is accepted and gives no value, which then reaches compute as
    // a null allowance.
    if (v.isNull()) return std::nullopt;
    const std::optional<double> d = number(v);
    if (!d) invalid(name, v);
    return d;
}

ResultSet statementRows(const MonthlyStatement& statement) {
    ResultSet r;
    r.fields = MonthlyStatement::fields();
    r.rows.reserve(statement.rows().size());
    for (const MonthlyStatement::Row& row : statement.rows()) r.rows.push_back(statement.values(row));
    return r;
}

QueryDataset::Loader statementLoader() {
    return [](Connection& c, const QVariantMap& params) {
        const int month = intParam(params, QStringLiteral("Month"));
        const int year = intParam(params, QStringLiteral("Year"));
        return statementRows(MonthlyStatement::compute(c, month, year, realParam(params, QStringLiteral("P_T"))));
    };
}

namespace {

// The statement last computed, kept for one more opening of the same month: the dialog
// opens the statement and, a moment later, opens it again for its preview. When nothing
// was written between (the database's stamp, read before computing, is unchanged) the
// second opening takes the first one's rows instead of computing them again; once
// taken, nothing is held here any more.
class LastStatement {
public:
    std::shared_ptr<const MonthlyStatement> take(const QString& stamp, int month, int year, std::optional<double> allowance) {
        // Moving the statement out first means it is given up whether or not it matches, so a kept
        // statement is reused at most once.
        std::shared_ptr<const MonthlyStatement> kept = std::move(m_statement);   // leaves nothing held here
        // An empty stamp never matches, so without a stamp every opening computes again. The
        // allowances compare as optionals: an empty one equals only another empty one.
        const bool same = kept && !stamp.isEmpty() && stamp == m_stamp && month == m_month && year == m_year &&
                          allowance == m_allowance;
        return same ? kept : nullptr;
    }
    void keep(std::shared_ptr<const MonthlyStatement> statement, const QString& stamp, int month, int year,
              std::optional<double> allowance) {
        // Without a stamp there is nothing to check a later opening against, so nothing is kept.
        if (stamp.isEmpty()) return;
        m_statement = std::move(statement);
        m_stamp = stamp;
        m_month = month;
        m_year = year;
        m_allowance = allowance;
    }

private:
    std::shared_ptr<const MonthlyStatement> m_statement;
    QString m_stamp;
    int m_month = 0;
    int m_year = 0;
    std::optional<double> m_allowance;
};

} // namespace

QueryDataset::SourceLoader statementSourceLoader() {
    // One LastStatement per returned loader, shared through the capture by every call of that
    // loader.
    auto last = std::make_shared<LastStatement>();
    return [last](Connection& c, const QVariantMap& params) -> std::unique_ptr<RowSource> {
        const int month = intParam(params, QStringLiteral("Month"));
        const int year = intParam(params, QStringLiteral("Year"));
        const std::optional<double> allowance = realParam(params, QStringLiteral("P_T"));
        const QString stamp = c.dataStamp();   // before reading: a write during the reading changes it
        // The parameters are parsed before the stamp is read, so a bad value throws before
        // anything is reused or computed.
        std::shared_ptr<const MonthlyStatement> statement = last->take(stamp, month, year, allowance);
        if (!statement) {
            statement = std::make_shared<const MonthlyStatement>(MonthlyStatement::compute(c, month, year, allowance));
            last->keep(statement, stamp, month, year, allowance);
        }
        // The row source holds a shared reference, so the statement stays alive while its rows are
        // read, even after LastStatement has dropped or replaced it.
        return std::make_unique<StatementRowSource>(std::move(statement));
    };
}

QueryDataset::Loader natureTotalsLoader() {
    return [](Connection& c, const QVariantMap& params) {
        ResultSet r;
        r.fields = NatureTotals::fields();
        const auto totals = NatureTotals::compute(c, intParam(params, QStringLiteral("Month")),
                                                  intParam(params, QStringLiteral("Year")));
        for (const NatureTotals::Total& t : totals) r.rows.push_back(NatureTotals::values(t));
        return r;
    };
}

void declareParams(QueryDataset& statement, QueryDataset& totals) {
    statement.declareParams({QStringLiteral("Month"), QStringLiteral("Year"), QStringLiteral("P_T")});
    totals.declareParams({QStringLiteral("Month"), QStringLiteral("Year")});
}

void setDeferredLoaders(QueryDataset& statement, QueryDataset& totals) {
    declareParams(statement, totals);
    // The third function only parses the parameters and discards the results, so a bad value
    // throws when the dataset opens rather than when rows are first read.
    statement.setDeferredSourceLoader(statementSourceLoader(), MonthlyStatement::fields(), [](const QVariantMap& params) {
        intParam(params, QStringLiteral("Month"));
        intParam(params, QStringLiteral("Year"));
        realParam(params, QStringLiteral("P_T"));
    });
    totals.setDeferredLoader(natureTotalsLoader(), NatureTotals::fields(), [](const QVariantMap& params) {
        intParam(params, QStringLiteral("Month"));
        intParam(params, QStringLiteral("Year"));
    });
}

void reopenStatement(QueryDataset& statement, int month, int year, double allowance) {
    statement.close();
    statement.setParam(QStringLiteral("Month"), month);
    statement.setParam(QStringLiteral("Year"), year);
    statement.setParam(QStringLiteral("P_T"), allowance);
    statement.open();
    try {
        // Without this call the deferred computation would run on the first read, and its failure
        // would surface elsewhere. Closing on failure leaves no half-open dataset.
        statement.recordCount();   // computed now, so that a failure is this call's
    } catch (...) {
        statement.close();
        throw;
    }
}

void open(QueryDataset& statement, QueryDataset& totals, int month, int year, double allowance) {
    try {
        // Totals are closed and given their parameters before the statement is reopened, and
        // opened only after it, so a failure of the statement leaves totals closed.
        totals.close();
        totals.setParam(QStringLiteral("Month"), month);
        totals.setParam(QStringLiteral("Year"), year);
        reopenStatement(statement, month, year, allowance);
        totals.open();
        totals.recordCount();
    } catch (...) {
        // Both datasets are closed whichever step threw, including a failure of totals after the
        // statement has opened.
        statement.close();
        totals.close();
        throw;
    }
}

} // namespace StatementDatasets

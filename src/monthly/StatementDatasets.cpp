#include "monthly/StatementDatasets.h"
#include "data/AppError.h"
#include "monthly/MonthlyStatement.h"
#include "monthly/NatureTotals.h"
#include "monthly/StatementRowSource.h"
#include <cmath>

namespace StatementDatasets {

namespace {

QVariant find(const QVariantMap& params, const QString& name) {
    for (auto it = params.begin(); it != params.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    return QVariant();
}

[[noreturn]] void invalid(const QString& name, const QVariant& value) {
    throw AppError(QStringLiteral("Valeur incorrecte pour le paramètre %1 : « %2 »").arg(name, value.toString()));
}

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
    if (!d || *d != std::trunc(*d) || std::fabs(*d) > 1e9) invalid(name, v);
    return int(*d);
}

std::optional<double> realParam(const QVariantMap& params, const QString& name) {
    const QVariant v = find(params, name);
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

QueryDataset::SourceLoader statementSourceLoader() {
    return [](Connection& c, const QVariantMap& params) -> std::unique_ptr<RowSource> {
        const int month = intParam(params, QStringLiteral("Month"));
        const int year = intParam(params, QStringLiteral("Year"));
        return std::make_unique<StatementRowSource>(MonthlyStatement::compute(c, month, year, realParam(params, QStringLiteral("P_T"))));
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
        statement.recordCount();   // computed now, so that a failure is this call's
    } catch (...) {
        statement.close();
        throw;
    }
}

void open(QueryDataset& statement, QueryDataset& totals, int month, int year, double allowance) {
    try {
        totals.close();
        totals.setParam(QStringLiteral("Month"), month);
        totals.setParam(QStringLiteral("Year"), year);
        reopenStatement(statement, month, year, allowance);
        totals.open();
        totals.recordCount();
    } catch (...) {
        statement.close();
        totals.close();
        throw;
    }
}

} // namespace StatementDatasets

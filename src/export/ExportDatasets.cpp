/*
 * Connects the export to a query dataset. prepare writes the query text, the parameters and the
 * loader into the dataset. The loader reads those parameters back, matching names without regard
 * to case, and hands them to ExportFigures::compute. rows turns the figures into a result set
 * whose fields follow fields().
 */
#include "export/ExportDatasets.h"
#include "data/AppError.h"
#include "export/ExportFigures.h"
#include "export/ExportMonths.h"
#include "export/ExportSql.h"
#include "monthly/StatementDatasets.h"

namespace ExportDatasets {

namespace {

// A linear scan that ignores case, so "months" would match "Months". It returns the first match in
// the map's key order, or null when the name is absent.
const QVariant* find(const QVariantMap& params, const QString& name) {
    for (auto it = params.begin(); it != params.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return &it.value();
    return nullptr;
}

} // namespace

void prepare(QueryDataset& target, int year, const ExportMonths& months, double allowance, const QStringList& rubrics) {
    target.setSql(ExportSql::query(int(rubrics.size())));
    target.setLoader(loader());
    target.setParam(QStringLiteral("EnterYear"), year);
    target.setParam(QStringLiteral("P_T"), allowance);
    target.setParam(QStringLiteral("Months"), months.numbersText());
    // Rubrics are numbered from 1 with no gaps. The loader counts them by asking for 1, 2, 3 and
    // so on until one is missing, so a gap would cut the list short there.
    for (int i = 0; i < rubrics.size(); ++i) target.setParam(ExportSql::rubricParam(i + 1), rubrics[i]);
}

QueryDataset::Loader loader() {
    return [](Connection& c, const QVariantMap& params) {
        const int year = StatementDatasets::intParam(params, QStringLiteral("EnterYear"));
        const std::optional<double> allowance = StatementDatasets::realParam(params, QStringLiteral("P_T"));
        // P_T has no default: a dataset opened without it fails here rather than computing with a
        // made-up allowance.
        if (!allowance) throw AppError(QStringLiteral("Valeur manquante pour le paramètre P_T"));
        const QVariant* months = find(params, QStringLiteral("Months"));
        QStringList rubrics;
        // Stops at the first rubric number with no parameter. With R1 and R2 set, the loop reads
        // both and ends when it finds no R3.
        for (int i = 1; const QVariant* r = find(params, ExportSql::rubricParam(i)); ++i) rubrics << r->toString();
        // A missing Months parameter reaches ExportMonths::parse as an empty string.
        return rows(ExportFigures::compute(c, year, ExportMonths::parse(months ? months->toString() : QString()),
                                           *allowance, rubrics));
    };
}

QList<FieldDef> fields(const QStringList& rubrics) {
    QList<FieldDef> f;
    for (const char* name : {"MATRICULE", "NOM", "PRENOM", "CENTRE_DE_FRAIS"})
        f.push_back({QString::fromLatin1(name), FieldType::String, false});
    for (const QString& r : rubrics) f.push_back({r, FieldType::Float, false});
    // These two trailing columns both take the allowance left by ExportFigures::values. Their
    // order here must match the order in which values pushes them.
    for (const char* name : {"Panier(N510)", "TransportJour(N518)"}) f.push_back({QString::fromLatin1(name), FieldType::Float, false});
    return f;
}

ResultSet rows(const ExportFigures& figures) {
    ResultSet r;
    r.fields = fields(figures.rubrics());
    r.rows.reserve(size_t(figures.rowCount()));
    for (int i = 0; i < figures.rowCount(); ++i) r.rows.push_back(figures.values(i));
    return r;
}

} // namespace ExportDatasets

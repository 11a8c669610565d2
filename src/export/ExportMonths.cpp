/*
 * Holds an export's months as a sorted list without duplicates. The constructor checks the range
 * and drops repeats. parse reads a comma-separated text and refuses bad or repeated numbers. The
 * two text getters render the list as numbers or as accent-free names.
 */
#include "export/ExportMonths.h"
#include "data/AppError.h"
#include <QStringList>
#include <algorithm>

ExportMonths::ExportMonths(const QList<int>& months) {
    for (int m : months) {
        if (m < 1 || m > 12) throw AppError(QStringLiteral("Mois incorrect : %1 (attendu de 1 à 12)").arg(m));
        // Repeats are dropped silently here, unlike in parse, and the sort below turns {3,1,3}
        // into {1,3}.
        if (!m_months.contains(m)) m_months.push_back(m);
    }
    std::sort(m_months.begin(), m_months.end());
}

ExportMonths ExportMonths::parse(const QString& text) {
    QList<int> months;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        // An empty part, as in "1,,3" or a wholly empty text, fails toInt and is refused with the
        // whole text quoted.
        const int m = part.trimmed().toInt(&ok);
        if (!ok || m < 1 || m > 12)
            throw AppError(QStringLiteral("Liste de mois incorrecte : « %1 » (des numéros de 1 à 12 séparés par des virgules)")
                               .arg(text));
        if (months.contains(m))
            throw AppError(QStringLiteral("Liste de mois incorrecte : « %1 » (le mois %2 y est deux fois)").arg(text).arg(m));
        months.push_back(m);
    }
    return ExportMonths(months);
}

QString ExportMonths::monthName(int month) {
    static const char* const names[] = {"Janvier", "Fevrier", "Mars",      "Avril",   "Mai",      "Juin",
                                        "Juillet", "Aout",    "Septembre", "Octobre", "Novembre", "Decembre"};
    // A number outside 1 to 12 yields an empty string and never indexes the table.
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

QString ExportMonths::numbersText() const {
    QStringList parts;
    for (int m : m_months) parts << QString::number(m);
    return parts.join(QLatin1Char(','));
}

QString ExportMonths::namesText() const {
    QStringList parts;
    for (int m : m_months) parts << monthName(m);
    return parts.join(QLatin1Char('_'));
}

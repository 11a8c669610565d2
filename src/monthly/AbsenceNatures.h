#pragma once
#include <QString>
#include <QVariant>
#include <optional>
#include <string>
#include <vector>

class Connection;

// One row of NATURE_ABS as the monthly statement reads it.
struct AbsenceNature {
    enum class Unit { Days, Hours, Other };

    QString code;
    QVariant label;   // LIBELLE_NA, null kept
    QVariant unit;    // UNITE as stored, null kept
    Unit unitKind = Unit::Other;
    bool realAbsence = false;        // EST_VRAI_ABSENCE
    bool reducesAllowance = false;   // RETIRE_PANIER
    // SEUIL_PANIER is a single-precision column: its value is rounded to single
    // precision and widened back, so a threshold of 0.1 lies slightly above 0.1.
    std::optional<double> threshold;

    bool countsAgainstAllowance(std::optional<double> amount) const {
        return realAbsence && reducesAllowance && threshold && amount && *amount >= *threshold;
    }
};

// Every absence nature, looked up by code the way the database compares texts
// (letter case ignored).
class AbsenceNatures {
public:
    static AbsenceNatures load(Connection& c);   // throws AppError

    const std::vector<AbsenceNature>& all() const { return m_natures; }
    const AbsenceNature& at(int index) const { return m_natures[size_t(index)]; }
    int size() const { return int(m_natures.size()); }

    // Index of the nature whose code equals the text, -1 when there is none.
    int find(const QString& code) const;
    // Same for a code read as UTF-8 from the database (null: -1); remembers each spelling seen.
    int findUtf8(const char* code, int bytes);

    static AbsenceNature::Unit unitKind(const QVariant& unit);

private:
    std::vector<AbsenceNature> m_natures;
    // Spellings met so far (a handful), short ones packed into a number.
    struct Seen {
        quint64 packed;
        std::string spelling;
        int index;
    };
    std::vector<Seen> m_seen;
};

#pragma once
#include <QString>
#include <optional>

class Connection;
struct AbsenceKeys;

// Exact-match look-ups of the employee and the nature an absence refers to. They read
// the database directly, so the shared datasets keep their filters and current rows.
class AbsenceLookup {
public:
    struct Employee {
        QString nom;
        QString prenom;
        QString dateNaissance;   // regional short date (time added when not midnight)
        QString regime;
    };
    struct Nature {
        QString libelle;
        bool duplicate = false;   // may an employee hold it more than once
    };

    // keys: the forms of the keys read once for many look-ups (see AbsenceKeys), or null.
    explicit AbsenceLookup(Connection& connection, const AbsenceKeys* keys = nullptr) : m_conn(connection), m_keys(keys) {}

    // Keys compare ignoring letter case, as everywhere in the database. Throw AppError.
    std::optional<Employee> employee(const QString& matricule) const;
    std::optional<Nature> nature(const QString& code) const;

private:
    Connection& m_conn;
    const AbsenceKeys* m_keys;
};

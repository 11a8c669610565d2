#pragma once
#include <QHash>
#include <QString>
#include <QVariant>
#include <string>
#include <unordered_map>
#include <vector>

class Connection;

// An employee as the monthly statement shows them; text columns keep their nulls.
struct StatementEmployee {
    QVariant matricule, nom, prenom, regime, centre;
    QVariant libelleCf;   // label of the cost centre, null when the code matches none
    QVariant block;       // BLOCK as stored (false, true or null)
    bool blocked = false;
};

// Every employee of SALARIES (blocked ones too, so their absences are recognised
// and skipped), found by matricule the way the database compares texts.
class StatementEmployees {
public:
    static StatementEmployees load(Connection& c);   // throws DbError

    const std::vector<StatementEmployee>& all() const { return m_employees; }
    const StatementEmployee& at(int index) const { return m_employees[size_t(index)]; }

    // Index of the employee whose MATRICULE equals the UTF-8 text, -1 when none.
    int findUtf8(const char* matricule, int bytes);

    // The text of a text column value (empty for null).
    static const QString& text(const QVariant& v);

private:
    static std::string foldedKey(const char* s, int bytes);
    int findByCollation(const QString& matricule);

    std::vector<StatementEmployee> m_employees;
    std::unordered_map<std::string, int> m_byKey;
    std::vector<int> m_byMatricule;   // sorted by matricule, built on the first miss
};

#pragma once
#include "monthly/Prefetch.h"
#include <QString>
#include <QVariant>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Connection;

// Every employee of SALARIES (blocked ones too, so their absences are recognised
// and skipped), with the label of their cost centre. Texts stay as the database's
// UTF-8 until a row is written out: a statement reads tens of thousands of them.
class StatementEmployees {
public:
    enum Column { Matricule, Nom, Prenom, Regime, Centre, TextColumns };

    static StatementEmployees load(Connection& c);   // throws AppError

    StatementEmployees() = default;
    // Moves keep the text buffer where it is, so the views into it stay valid; copies would not.
    StatementEmployees(StatementEmployees&&) = default;
    StatementEmployees& operator=(StatementEmployees&&) = default;
    StatementEmployees(const StatementEmployees&) = delete;
    StatementEmployees& operator=(const StatementEmployees&) = delete;

    int size() const { return int(m_employees.size()); }
    bool blocked(int e) const { return m_employees[size_t(e)].blocked; }
    QVariant block(int e) const;                      // BLOCK as stored: false, true or null
    QVariant value(int e, Column column) const;       // null stays null
    QVariant centreLabel(int e) const;                // LIBELLE_CF, null when the code matches no centre
    bool isNull(int e, Column column) const { return m_employees[size_t(e)].text[column].offset < 0; }
    std::string_view utf8(int e, Column column) const;

    // Index of the employee whose MATRICULE equals the UTF-8 text as the database
    // compares texts (letter case ignored), -1 when none or when the text is null.
    int find(std::string_view matricule, bool isNull) { return find(matricule, isNull, matriculeHash(matricule)); }
    // The same in steps, so a caller going through many absences can ask the
    // memory for the next ones while it handles the current one.
    static size_t matriculeHash(std::string_view matricule);
    void prefetch(size_t hash) const { ::prefetch(&m_slots[slotOf(hash)]); }
    int find(std::string_view matricule, bool isNull, size_t hash);

    // Positions of the cost centres and of the surnames in the database's text
    // order (null first); equal texts share a position.
    std::vector<int> centreRanks() const;
    std::vector<int> surnameRanks() const;

private:
    struct Text { qint32 offset = -1, bytes = 0; };
    struct Employee {
        Text text[TextColumns];
        int label = -1;   // index in m_labels
        bool blocked = false;
        bool blockNull = false;
    };
    std::vector<int> ranks(Column column) const;
    // The slot a hash starts its search at: the table's size is a power of two.
    size_t slotOf(size_t hash) const { return hash & (m_slots.size() - 1); }
    size_t nextSlot(size_t slot) const { return (slot + 1) & (m_slots.size() - 1); }
    void indexMatricules();
    int findByCollation(std::string_view matricule);

    std::vector<char> m_text;   // every text, one after the other
    std::vector<Employee> m_employees;
    std::vector<QVariant> m_labels;
    // Matricules written in ASCII, in an open-addressing table compared ignoring
    // ASCII case (short ones kept in the slot itself: one memory access per
    // look-up); any other text goes through the collation, and the answer is remembered.
    struct Slot {
        qint32 employee = -1;
        quint8 bytes = 0;
        char text[11] = {};
    };
    std::vector<Slot> m_slots;
    std::unordered_map<std::string, int> m_byCollation;
    std::vector<int> m_sortedMatricules;   // built on the first text the map does not know
};

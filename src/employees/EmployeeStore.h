#pragma once
#include <QString>

class Dataset;
struct EmployeeRecord;

// Writes employees through the register's shared query of SALARIES. Every failure is
// a AppError with a readable text, raised after the pending row was cancelled, so the
// database and the list keep their previous state.
class EmployeeStore {
public:
    explicit EmployeeStore(Dataset& salaries) : m_ds(salaries) {}

    // Whether the database already holds the matricule (compared as the key is, ignoring case).
    bool exists(const QString& matricule) const;

    // Appends a new employee, its matricule trimmed; a matricule already stored is refused.
    void add(const EmployeeRecord& record);

    // Writes over the employee whose matricule is loadedMatricule, wherever the list's
    // cursor has gone since it was loaded; the matricule itself never changes.
    void modify(const QString& loadedMatricule, const EmployeeRecord& record);

private:
    void writePending(const EmployeeRecord& record);
    Dataset& m_ds;
};

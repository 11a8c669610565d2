#pragma once
#include "leave/LeaveSettings.h"
#include <QList>
#include <optional>

class Connection;

// The one place that reads and writes the leave settings (CONGES_PARAMETRES,
// CONGES_NATURES, CONGES_SOLDES). Every write goes through one of the insert, update
// and delete methods below, each atomic; save() and saveOpening() combine them in one
// transaction. Failures throw AppError in French, the database then as it was.
class LeaveSettingsStore {
public:
    explicit LeaveSettingsStore(Connection& c) : m_c(c) {}

    // The settings as stored; the defaults where nothing is. Throws AppError.
    LeaveSettings read() const;
    std::optional<OpeningBalance> opening(const QString& matricule) const;
    QList<OpeningBalance> openings() const;   // in the matricules' order
    // What the settings window offers: "code - label" of every nature, by code, and
    // "matricule - name first name" of every employee, in the register's order.
    struct Choice {
        QString key, text;
    };
    QList<Choice> natureChoices() const;
    QList<Choice> employeeChoices() const;

    void insertParameters(const LeaveSettings& s);
    void updateParameters(const LeaveSettings& s);
    void insertNature(const QString& code);
    void deleteNature(const QString& code);
    void insertOpening(const OpeningBalance& o);
    void updateOpening(const OpeningBalance& o);
    void deleteOpening(const QString& matricule);

    // The parameters and the natures as given, in one transaction; checked first.
    void save(const LeaveSettings& s);
    // An employee's opening balance as given: none at all when it is zero without a year.
    void saveOpening(const OpeningBalance& o);

private:
    bool hasParameters() const;
    Connection& m_c;
};

#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// What the office decided about annual leave. Without any nature counting as leave the
// program computes, shows and warns nothing about it.
struct LeaveSettings {
    static constexpr double kDefaultDaysPerMonth = 2.5;
    static constexpr int kDefaultFirstMonth = 7;   // July

    double daysPerMonth = kDefaultDaysPerMonth;
    int firstMonth = kDefaultFirstMonth;
    QStringList natures;   // codes of the absence natures that count as annual leave

    bool active() const { return !natures.isEmpty(); }
    // Codes compared as the database compares keys, letter case ignored.
    bool counts(const QString& code) const;
    bool operator==(const LeaveSettings&) const = default;

    // The first check that fails, in French; nothing when the settings can be saved.
    std::optional<QString> problem() const;
};

// Days of leave an employee had before the program kept them, opening a reference period
// (the year it starts in; 0 for the first period the program counts).
struct OpeningBalance {
    QString matricule;
    double days = 0;
    int periodYear = 0;
    bool operator==(const OpeningBalance&) const = default;

    std::optional<QString> problem() const;
};

#pragma once
#include "data/AppError.h"

struct sqlite3;

// The rules the database keeps itself, on the file as on the server: keys held once, and
// the absence rules (Schema::rulesSql, ServerSchema::rulesSql). Which one a refused write
// broke is told the same way from either engine's refusal, so that the rule classes say
// it in their own words; this layer knows no rule's message.
enum class DatabaseRule { None, KeyTaken, OneAbsenceADay, NatureHeldOnce };

struct BrokenRule {
    DatabaseRule rule = DatabaseRule::None;
    QString table;    // as the program names it: "ABSSENCES", "SALARIES"
    QString detail;   // the server's own words; empty on the file, whose words are the rule's name
};
BrokenRule brokenRule(const AppError& e);

// A rule's own message followed, when the server gave one, by the server's words.
QString withServerDetail(const QString& message, const BrokenRule& broken);

// A write the database refused under one of its rules, its text the rule's own message,
// shown to the clerk as it stands.
class RuleRefusal : public AppError {
public:
    using AppError::AppError;
};

// The file refused a write under one of its constraints; the text is SQLite's.
class FileConstraintError : public AppError {
public:
    FileConstraintError(const QString& text, int extendedCode) : AppError(text), m_code(extendedCode) {}
    int extendedCode() const { return m_code; }

private:
    int m_code;
};
// The error of the file's last failed call: a FileConstraintError for a constraint (in
// SQLite's words, which tell the rule), else its reason in French naming the file.
[[noreturn]] void throwFileError(sqlite3* db);

#pragma once
#include "report/ReportTemplate.h"
#include <functional>
#include <vector>

// What the program relies on in a template it keeps in memory for the whole run: the
// boxes it looks up by name to adjust before each run, and the way back to the template
// as the program makes it. The designer deletes and renames none of those boxes, and
// offers to go back to that template.
class TemplateGuard {
public:
    struct Filled {
        QString name;   // "Memo70"
        QString role;   // what the box holds, as the refusal says it: "en-tête du jour 29"
    };

    TemplateGuard() = default;
    TemplateGuard(std::vector<Filled> filled, std::function<ReportTemplate()> original);

    const std::vector<Filled>& filled() const { return m_filled; }
    const Filled* find(const QString& name) const;

    bool hasOriginal() const { return bool(m_original); }
    ReportTemplate original() const;   // an empty template when there is none

    // The French refusal to delete or to rename the box; empty when the program does not
    // look it up.
    QString deleteRefusal(const QString& name) const;
    QString renameRefusal(const QString& name) const;

private:
    std::vector<Filled> m_filled;
    std::function<ReportTemplate()> m_original;
};

/*
 * Holds the boxes the program fills by name and an optional function that rebuilds the program's
 * template. The designer asks it for refusals before deleting or renaming a box, and asks it for
 * that template when the template is restored.
 */
#include "report/TemplateGuard.h"

namespace {

// A null box means the name is not guarded, so the result is empty, which callers read as allowed.
QString refusal(const TemplateGuard::Filled* box, const char* verb) {
    if (!box) return QString();
    return QStringLiteral("La zone « %1 » (%2) ne peut pas être %3 : le programme la retrouve par son nom "
                          "pour la remplir à chaque impression.")
        .arg(box->name, box->role, QString::fromUtf8(verb));
}

} // namespace

TemplateGuard::TemplateGuard(std::vector<Filled> filled, std::function<ReportTemplate()> original)
    : m_filled(std::move(filled)), m_original(std::move(original)) {}

// Returns the first entry whose name matches ignoring letter case, or null.
const TemplateGuard::Filled* TemplateGuard::find(const QString& name) const {
    for (const Filled& f : m_filled)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;   // as the program looks them up
    return nullptr;
}

// Calls the stored function on each request, so every call builds a new template.
ReportTemplate TemplateGuard::original() const { return m_original ? m_original() : ReportTemplate(); }

QString TemplateGuard::deleteRefusal(const QString& name) const { return refusal(find(name), "supprimée"); }

QString TemplateGuard::renameRefusal(const QString& name) const { return refusal(find(name), "renommée"); }

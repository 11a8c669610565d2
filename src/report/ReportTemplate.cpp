/*
 * Finds text boxes and bands in a template by name, ignoring case, searching pages, then bands,
 * then objects in order, so with duplicate names the first one found wins and null means none
 * matched. One template walk serves both the const and non-const overloads.
 */
#include "report/ReportTemplate.h"

namespace {

// T is the pointer's target type and Pages is deduced as const in the const overloads, so the same
// loops yield const or mutable pointers.
template <typename T, typename Pages>
T* objectIn(Pages& pages, const QString& name) {
    for (auto& page : pages)
        for (auto& band : page.bands)
            for (auto& object : band.objects)
                if (object.name.compare(name, Qt::CaseInsensitive) == 0) return &object;
    return nullptr;
}

template <typename T, typename Pages>
T* bandIn(Pages& pages, const QString& name) {
    for (auto& page : pages)
        for (auto& band : page.bands)
            if (band.name.compare(name, Qt::CaseInsensitive) == 0) return &band;
    return nullptr;
}

} // namespace

// Each overload only picks T; the search itself is shared.
ReportText* ReportTemplate::findObject(const QString& objectName) { return objectIn<ReportText>(pages, objectName); }
const ReportText* ReportTemplate::findObject(const QString& objectName) const { return objectIn<const ReportText>(pages, objectName); }
ReportBand* ReportTemplate::findBand(const QString& bandName) { return bandIn<ReportBand>(pages, bandName); }
const ReportBand* ReportTemplate::findBand(const QString& bandName) const { return bandIn<const ReportBand>(pages, bandName); }

// The dataset filter parser and its evaluation, on any text a search box or a window may build.
#include "FuzzCheck.h"
#include "data/AppError.h"
#include "data/FilterExpression.h"
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace {

int lookup(const QString& name) {
    static const QStringList names = {"NOM", "CODE", "N", "VIDE", "BLOCK"};
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

const QVariantList& row() {
    static const QVariantList r = {QStringLiteral("O'Neil Élodie"), QStringLiteral("AB"), 12.5, QVariant(), qlonglong(1)};
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto value = [](int c) -> const QVariant& { return row()[c]; };
    try {
        const FilterExpression e = FilterExpression::parse(text, lookup);
        e.matches(value);
    } catch (const AppError& e) {
        FUZZ_CHECK(e.text().startsWith(QStringLiteral("Filtre illisible")));
    }
    // Any text, quoted, is one literal equal to itself.
    const FilterExpression same = FilterExpression::parse(QStringLiteral("NOM = ") + FilterExpression::quote(text), lookup);
    const QVariant v = text;
    FUZZ_CHECK(same.matches([&v](int) -> const QVariant& { return v; }));
    return 0;
}

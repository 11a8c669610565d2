#include "data/Regional.h"
#include <optional>

namespace {
std::optional<QLocale>& overrideSlot() {
    static std::optional<QLocale> slot;
    return slot;
}
}

namespace Regional {

QLocale locale() {
    if (overrideSlot()) return *overrideSlot();
    QLocale sys = QLocale::system();
    if (sys.language() == QLocale::C) return QLocale(QLocale::French, QLocale::France);
    return sys;
}

QChar decimalSeparator() {
    const QString s = locale().decimalPoint();
    return s.isEmpty() ? QLatin1Char(',') : s.at(0);
}

void setLocaleOverride(const QLocale& l) {
    if (l.language() == QLocale::C) overrideSlot().reset();
    else overrideSlot() = l;
}

void clearLocaleOverride() { overrideSlot().reset(); }

} // namespace Regional

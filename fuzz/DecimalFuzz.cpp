// The reading of decimal-comma input, and the verdict on each key typed into such a box.
#include "FuzzCheck.h"
#include "text/DecimalText.h"
#include <QString>
#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const double fallback = -1.25;
    const double v = DecimalText::parse(text, fallback);
    FUZZ_CHECK(std::isfinite(v));
    // What reads as a number reads the same once written with a comma.
    if (v != fallback) {
        const QString again = QString::number(v, 'g', 17).replace(QLatin1Char('.'), QLatin1Char(','));
        FUZZ_CHECK(DecimalText::parse(again, fallback) == v);
    }
    // Typing the text key by key never lets a second separator in.
    QString box;
    for (const QChar c : text) {
        switch (DecimalText::verdict(box, c)) {
        case DecimalText::KeyVerdict::Insert: box += c; break;
        case DecimalText::KeyVerdict::InsertComma: box += QLatin1Char(','); break;
        case DecimalText::KeyVerdict::Refuse: break;
        }
    }
    FUZZ_CHECK(box.count(QLatin1Char(',')) <= 1);
    FUZZ_CHECK(std::isfinite(DecimalText::parse(box, fallback)));
    return 0;
}

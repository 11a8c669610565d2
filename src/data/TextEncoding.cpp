/*
 * Decodes the bytes of a text file as UTF-8 when they are valid UTF-8, and as Windows-1252
 * otherwise. That code page is mapped by hand: a 32-entry table covers 0x80..0x9F, and every other
 * byte keeps its Latin-1 value.
 */
#include "data/TextEncoding.h"
#include <QStringDecoder>

namespace TextEncoding {

namespace {
// Windows-1252's letters at 0x80..0x9F, where Latin-1 has control codes; the five
// unassigned places stay as Latin-1 gives them.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

QString fromWindows1252(const QByteArray& bytes) {
    // Every byte yields exactly one UTF-16 unit, since each table entry is a single char16_t, so
    // the string is sized to the byte count up front. For example, byte 0x85 takes table entry 5.
    QString s(bytes.size(), Qt::Uninitialized);
    QChar* out = s.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return s;
}

QString fromUtf8OrWindows1252(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // One invalid sequence anywhere sends the whole input to Windows-1252; the two decodings are
    // never mixed.
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}

} // namespace TextEncoding

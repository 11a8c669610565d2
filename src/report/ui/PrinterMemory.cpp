#include "report/ui/PrinterMemory.h"
#include "data/AppError.h"
#include "data/AppPaths.h"
#include "data/AtomicFile.h"
#include "data/FileBytes.h"
#include "data/IniText.h"

namespace PrinterMemory {

namespace {
const QString kSection = QStringLiteral("Impression");
const QString kPrinter = QStringLiteral("Imprimante");
constexpr qint64 kMaxBytes = 64 * 1024;   // a printer's name: a larger file is not ours to read whole
} // namespace

QString filePath() { return AppPaths::dataFile(QStringLiteral("impression.ini")); }

QString last() {
    try {
        const std::optional<QByteArray> content = FileBytes::readIfExists(filePath(), kMaxBytes);
        return content ? IniText::value(*content, kSection, kPrinter) : QString();
    } catch (const AppError&) {
        return QString();   // unreadable reads as nothing kept; remembering tells why
    }
}

void remember(const QString& printer) {
    const QString path = filePath();
    // Never rewrite a file we could not read: what a person put there would be lost.
    const QByteArray content = FileBytes::readIfExists(path, kMaxBytes).value_or(QByteArray());
    if (IniText::value(content, kSection, kPrinter) == printer) return;
    AtomicFile::writeAll(path, IniText::withValue(content, kSection, kPrinter, printer));
}

} // namespace PrinterMemory

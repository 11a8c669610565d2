#pragma once
#include <QString>
#include <optional>

class Dataset;

// The company's monthly and yearly working hours, kept in the row of the
// `configuration` table whose ID is 1.
namespace WorkingHours {

// Shown when no row exists or it cannot be read.
inline QString defaultMonthly() { return QStringLiteral("173,33"); }
inline QString defaultYearly() { return QStringLiteral("2080,00"); }

// A decimal number with a comma or a full stop as separator ("173,33", "173.33");
// nothing for an empty text, a lone separator, both separators, letters.
std::optional<double> parseHours(const QString& text);

// Key filter of the entry boxes: digits always; a comma unless the text holds one,
// a full stop unless it holds one. Backspace is let through by the caller.
bool acceptsCharacter(const QString& text, QChar c);

// The checks of a save, in their order: both texts parsed first, then both values
// compared with zero. `field` names the box that takes the focus.
struct Check {
    enum Field { None, Monthly, Yearly };
    QString message;
    Field field = None;
    double monthly = 0;
    double yearly = 0;
    bool ok() const { return field == None; }
};
Check check(const QString& monthlyText, const QString& yearlyText);

struct Hours {
    double monthly = 0;
    double yearly = 0;
};
// The stored hours of the row with ID 1, opening the dataset when closed; nothing
// when there is no such row. Throws AppError.
std::optional<Hours> read(Dataset& config);
// Writes both values into the row with ID 1, creating it with ID 1 when missing.
// Throws AppError after cancelling the unposted change.
void write(Dataset& config, const Hours& hours);

// "0.00" with the regional decimal separator.
QString formatHours(double value);

} // namespace WorkingHours

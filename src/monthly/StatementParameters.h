#pragma once
#include <QString>
#include <optional>

// What the monthly statement is asked for: a month, a year and the month's transport
// allowance. The checks of Valider come in the order the user meets them; the first
// that fails names its message.
struct StatementParameters {
    enum class Field { Month, Year, Allowance };

    struct Input {
        int monthIndex = -1;   // position of the chosen month, January = 0; -1 when none is chosen
        QString yearText;
        QString allowanceText;
    };

    struct Failure {
        Field field;
        QString message;
    };

    static constexpr int kFirstYear = 2000;
    static constexpr int kLastYear = 2100;

    static std::optional<Failure> firstFailure(const Input& input);
    // The values of an input that passes every check. Throws AppError with the first
    // failure's message otherwise.
    static StatementParameters read(const Input& input);

    int month = 0;   // 1 to 12
    int year = 0;
    double allowance = 0;
};

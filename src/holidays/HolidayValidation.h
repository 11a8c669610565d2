#pragma once
#include "holidays/Holiday.h"
#include <optional>

// The checks of a holiday before it is written, in the order the window shows its boxes;
// the first failure names the box to go back to.
namespace HolidayValidation {

enum class Field { Date, Label };
struct Failure {
    Field field;
    QString message;
};
std::optional<Failure> firstFailure(const Holiday& holiday);

} // namespace HolidayValidation

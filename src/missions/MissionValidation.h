#pragma once
#include "missions/MissionPeriod.h"
#include <QString>
#include <optional>

// The checks made before a mission order is saved, in the order the user meets them;
// the first that fails names its message and the control that takes the focus.
namespace MissionValidation {

enum class Field { Matricule, Lieu, DateDebut, HeureDebut };

struct Input {
    QString matricule;
    QString lieu;
    MissionPeriod period;
};

struct Failure {
    Field field;
    QString message;
};

std::optional<Failure> firstFailure(const Input& input);

} // namespace MissionValidation

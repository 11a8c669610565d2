#pragma once
#include <QDate>
#include <QString>

class Connection;

// What absence entry says about annual leave while an absence is typed and once it is
// saved: nothing unless the nature counts as annual leave and the employee exists.
// Never a refusal: a balance below zero is told, the absence is kept.
namespace LeaveNotice {

struct Typed {
    QString matricule, code;
    double amount = 0;          // in the nature's unit; 0 when nothing is typed yet
    // The absence as it was loaded, when it is being modified (it is already counted).
    bool modifying = false;
    QString loadedCode;
    double loadedAmount = 0;
};

// "Congé annuel de 1001 : solde 12,5 jours ; après cette absence : 11,5 jours" (as of today),
// with a warning sign and "(solde négatif)" when the absence takes it below zero. Throws AppError.
QString status(Connection& c, const Typed& typed, const QDate& today);

// Once the absence is saved: "⚠️ Le solde de congé annuel de 1001 est maintenant de -1 jour."
// when the balance is below zero, else empty. Throws AppError.
QString afterSave(Connection& c, const QString& matricule, const QString& code, const QDate& today);

} // namespace LeaveNotice

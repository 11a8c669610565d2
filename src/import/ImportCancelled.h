#pragma once
#include "data/AppError.h"

// The clerk stopped a reading or an import; nothing was written.
class ImportCancelled : public AppError {
public:
    ImportCancelled() : AppError(QStringLiteral("Import annulé : aucune donnée n'a été modifiée.")) {}
};

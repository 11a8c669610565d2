#pragma once
#include "reference/ui/ReferenceCodeEditor.h"

// Cost centres editor (table CENTRE_DE_FRAIS, shared query FDQueryCF).
class TFormcentredefrais : public ReferenceCodeEditor {
    Q_OBJECT
public:
    explicit TFormcentredefrais(QWidget* parent = nullptr);
};

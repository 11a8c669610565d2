#pragma once
#include "reference/ui/ReferenceCodeEditor.h"

// Job functions editor (table FONCTIONS, shared query FDQueryFON).
class TFormFONCTION : public ReferenceCodeEditor {
    Q_OBJECT
public:
    explicit TFormFONCTION(QWidget* parent = nullptr);
};

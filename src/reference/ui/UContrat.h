#pragma once
#include "reference/ui/ReferenceCodeEditor.h"

// Contract types editor (table TYPES_CONTRATS, shared table FDTable_TypesContrats).
// Saves and deletes reload the list; its mode is switched through IsEditing.
class TFormTypesContrats : public ReferenceCodeEditor {
    Q_OBJECT
    Q_PROPERTY(bool IsEditing READ isEditing WRITE SetIsEditing)
public:
    explicit TFormTypesContrats(QWidget* parent = nullptr);

    void SetIsEditing(bool value);

protected:
    QString deleteQuestion() override;
    QString savedMessage(bool modified) const override;
};

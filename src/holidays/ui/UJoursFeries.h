#pragma once
#include "holidays/Holiday.h"
#include "widgets/EditorFormBase.h"
#include <optional>

class Connection;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QSpinBox;
class QueryDataset;

// The office's public holidays, one year at a time ("Jours fériés", menu "Absences"):
// add, modify, delete, and "Proposer l'année", which stores the country's holidays of
// the year shown, the religious ones to confirm. Keyboard first: F9 to F12 press the
// buttons, Enter walks the entry panel, the list loads a row by key as by click.
class TFormJoursFeries : public EditorFormBase {
    Q_OBJECT
public:
    explicit TFormJoursFeries(QWidget* parent = nullptr);
    ~TFormJoursFeries() override;

    int shownYear() const;

public Q_SLOTS:
    void btnAddClick() override;
    void btnEditClick() override;
    void btnDeleteClick() override;
    void btnSaveClick() override;
    void btnCancelClick() override;
    void btnRefreshClick() override;
    void edtSearchChange() override;
    void DBGrid1CellClick() override;
    void btnProposerClick();
    void edtAnneeChange();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
    QList<QWidget*> entryControls() const override;

private:
    static EditorFrame frame(QueryDataset* list);
    QWidget* buildEntryPanel();
    void showEntry(bool on, QWidget* focus = nullptr);
    Connection* connection() const;
    bool hasCurrentRow() const;
    std::optional<Holiday> currentHoliday() const;
    // The holiday under the cursor, or a message saying why there is none.
    std::optional<Holiday> selectedHoliday();
    Holiday typedHoliday() const;
    void clearFields();
    void loadHoliday(const Holiday& h);
    // Reads the year shown again, the row of `id` made current when it is there.
    void reloadList(qint64 id = 0);
    void showCounts();

    QueryDataset* m_list = nullptr;
    QSpinBox* edtAnnee = nullptr;
    QPushButton* btnProposer = nullptr;
    QDateEdit* dtpDate = nullptr;
    QLineEdit* edtLibelle = nullptr;
    QLineEdit* edtLibelleA = nullptr;
    QComboBox* cbType = nullptr;
    QCheckBox* chkConfirme = nullptr;

    Holiday FCurrentHoliday;   // the holiday loaded for modification, as it was read
};

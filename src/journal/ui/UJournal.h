#pragma once
#include "journal/JournalQuery.h"
#include <QDialog>

class DatasetGrid;
class OptionalDateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QueryDataset;

// "Journal des modifications" (Outils): every change, newest first, read a run at a time;
// filtered by period, table, employee and person; the entry chosen shown in full below;
// "Annuler cette modification" puts its before-values back, "Purger" removes the entries
// older than the years kept, after the automatic backup. Ctrl+H in the register, absence
// entry and the missions opens it on the current record's history (ShowHistory).
class TFormJournal : public QDialog {
    Q_OBJECT
public:
    explicit TFormJournal(const JournalFilter& filter = {}, QWidget* parent = nullptr);
    ~TFormJournal() override;

    // The history of one record (a table as the program names it, and its key).
    static void ShowHistory(const QString& table, const QString& key, QWidget* parent);

    QueryDataset* dataset() const { return m_ds; }
    JournalFilter filter() const;

public Q_SLOTS:
    void ApplyFilter();
    void btnUndoClick();
    void btnPurgeClick();
    void ShowCurrent();

private:
    void buildLayout();
    void openList();
    qint64 currentId() const;

    JournalFilter m_record;   // a record's history: its table and key, kept whatever the boxes say
    QueryDataset* m_ds = nullptr;

    OptionalDateEdit* edtFrom = nullptr;
    OptionalDateEdit* edtTo = nullptr;
    QComboBox* cbTable = nullptr;
    QLineEdit* edtSalarie = nullptr;
    QLineEdit* edtPersonne = nullptr;
    QPushButton* btnSearch = nullptr;
    QLabel* lblCount = nullptr;
    DatasetGrid* DBGrid1 = nullptr;
    QPlainTextEdit* memoDetail = nullptr;
    QPushButton* btnUndo = nullptr;
    QPushButton* btnPurge = nullptr;
    QPushButton* btnClose = nullptr;
};

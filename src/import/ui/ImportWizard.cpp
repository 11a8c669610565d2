/*
 * A three-page dialog imports the rows of a spreadsheet sheet into one chosen table. Page 0 takes
 * the table, the file and its sheet; page 1 pairs each table column with a sheet column; page 2
 * shows a dry run over the first rows. The sheet is read once into m_sheet and reused while the
 * path and sheet name stay the same, as recorded in m_sheetSource. columnChoices holds one combo
 * per table column, in the table's order, and chosenMapping turns them into sheet column indices.
 * Suivant moves on only once the sheet is read or every required column is chosen; Importer hands
 * everything to SpreadsheetImport::run, reloads the data module and closes the dialog.
 */
#include "import/ui/ImportWizard.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "dm/DM.h"
#include "import/CellValue.h"
#include "import/ColumnMatch.h"
#include "import/ImportCancelled.h"
#include "import/ImportTemplate.h"
#include "import/SpreadsheetFile.h"
#include "import/SpreadsheetImport.h"
#include "services/MessageService.h"
#include "widgets/DialogChrome.h"
#include "widgets/EditorChrome.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using EditorChrome::captionFor;

namespace {
// The progress of a reading or an import under a window with its Cancel button.
class WindowProgress : public ImportProgress {
public:
    // A range of 0 to 0 makes the bar a busy indicator until rowsChecked sets a maximum. The
    // window appears only if the work lasts past 300 ms, and it is window-modal, so the wizard
    // underneath stays blocked meanwhile.
    WindowProgress(QWidget* parent, const QString& title) : m_dialog(title, QStringLiteral("Annuler"), 0, 0, parent) {
        m_dialog.setWindowTitle(QStringLiteral("Import"));
        m_dialog.setObjectName(QStringLiteral("ImportProgress"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(300);
        m_dialog.setMinimumWidth(420);
    }
    // While reading, no total is known, so only the label changes. processEvents lets the window
    // repaint and the Cancel click register, because the work runs on the GUI thread.
    void rowsRead(qint64 rows) override {
        m_dialog.setLabelText(QStringLiteral("Lecture du fichier : %1 ligne(s) lue(s)").arg(rows));
        QApplication::processEvents();
    }
    // The maximum is clamped to at least 1, because a maximum of 0 would switch back to busy mode.
    // For example, total 0 gives maximum 1 and value 0.
    void rowsChecked(qint64 done, qint64 total) override {
        m_dialog.setMaximum(int(std::max<qint64>(total, 1)));
        m_dialog.setValue(int(done));
        m_dialog.setLabelText(QStringLiteral("Vérification et écriture : %1 / %2 ligne(s)").arg(done).arg(total));
        QApplication::processEvents();
    }
    // Becomes true once Annuler has been pressed on the progress window.
    bool cancelled() override { return m_dialog.wasCanceled(); }

private:
    QProgressDialog m_dialog;
};

// Empty or blank header cells get a 1-based positional label, so an empty cell at index 2 shows as
// "(colonne 3)".
QString headerText(const QVariant& h, int index) {
    const QString t = CellValue::shown(h).trimmed();
    return t.isEmpty() ? QStringLiteral("(colonne %1)").arg(index + 1) : t;
}
}

// Builds the banner, the stacked pages and the button strip; Annuler simply rejects the dialog.
// The final showStep(0) sets the first title, the buttons' visibility and the focus.
TFormImport::TFormImport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormImport"));
    setWindowTitle(QStringLiteral("Importer des données"));
    resize(820, 560);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    QWidget* banner = DialogChrome::panel(this, QStringLiteral("Panel_Banner"), DialogChrome::bannerGreen());
    banner->setFixedHeight(48);
    auto* bannerLayout = new QVBoxLayout(banner);
    lblEtape = DialogChrome::bannerText(banner, QStringLiteral("lblEtape"), QString(), 18);
    bannerLayout->addWidget(lblEtape);
    root->addWidget(banner);

    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    // The order of these calls fixes the page indices 0, 1 and 2 that showStep and btnSuivantClick
    // rely on.
    pages->addWidget(buildFilePage());
    pages->addWidget(buildColumnsPage());
    pages->addWidget(buildPreviewPage());
    root->addWidget(pages, 1);

    QWidget* strip = DialogChrome::panel(this, QStringLiteral("Panel_Buttons"), DialogChrome::stripGreen());
    auto* buttons = new QHBoxLayout(strip);
    btnModele = DialogChrome::button(strip, QStringLiteral("btnModele"), QStringLiteral("&Modèle d'import…"));
    btnPrecedent = DialogChrome::button(strip, QStringLiteral("btnPrecedent"), QStringLiteral("< &Précédent"));
    btnSuivant = DialogChrome::button(strip, QStringLiteral("btnSuivant"), QStringLiteral("&Suivant >"));
    btnImporter = DialogChrome::button(strip, QStringLiteral("btnImporter"), QStringLiteral("&Importer"));
    btnAnnuler = DialogChrome::button(strip, QStringLiteral("btnAnnuler"), QStringLiteral("Annuler"));
    buttons->addWidget(btnModele);
    buttons->addStretch(1);
    for (QPushButton* b : {btnPrecedent, btnSuivant, btnImporter, btnAnnuler}) buttons->addWidget(b);
    root->addWidget(strip);
    connect(btnModele, &QPushButton::clicked, this, &TFormImport::btnModeleClick);
    connect(btnPrecedent, &QPushButton::clicked, this, &TFormImport::btnPrecedentClick);
    connect(btnSuivant, &QPushButton::clicked, this, &TFormImport::btnSuivantClick);
    connect(btnImporter, &QPushButton::clicked, this, &TFormImport::btnImporterClick);
    connect(btnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    showStep(0);
}

QWidget* TFormImport::buildFilePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pageFichier"));
    auto* form = new QFormLayout(page);
    form->setContentsMargins(24, 20, 24, 20);
    cbTable = new QComboBox(page);
    cbTable->setObjectName(QStringLiteral("cbTable"));
    // Each item's data is the table key that table() looks up again later.
    for (const ImportTable& t : ImportTables::all()) cbTable->addItem(t.title, t.key);
    form->addRow(captionFor(cbTable, QStringLiteral("&Table :")), cbTable);

    edtFichier = new QLineEdit(page);
    edtFichier->setObjectName(QStringLiteral("edtFichier"));
    edtFichier->setPlaceholderText(QStringLiteral("Classeur .xlsx, .xls ou fichier .csv"));
    btnParcourir = DialogChrome::button(page, QStringLiteral("btnParcourir"), QStringLiteral("Parcourir…"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtFichier, 1);
    fileRow->addWidget(btnParcourir);
    form->addRow(captionFor(edtFichier, QStringLiteral("&Fichier :")), fileRow);
    connect(btnParcourir, &QPushButton::clicked, this, &TFormImport::btnParcourirClick);
    // A path typed by hand reloads the sheet list once the field loses focus or Enter is pressed.
    connect(edtFichier, &QLineEdit::editingFinished, this, &TFormImport::fillSheets);

    cbFeuille = new QComboBox(page);
    cbFeuille->setObjectName(QStringLiteral("cbFeuille"));
    form->addRow(captionFor(cbFeuille, QStringLiteral("F&euille :")), cbFeuille);

    chkCreerCodes = new QCheckBox(QStringLiteral("&Créer les codes que le fichier nomme et que la base n'a pas"), page);
    chkCreerCodes->setObjectName(QStringLiteral("chkCreerCodes"));
    form->addRow(QString(), chkCreerCodes);
    auto* hint = new QLabel(QStringLiteral("La première ligne de la feuille porte les en-têtes des colonnes. Les lignes refusées "
                                           "sont écrites dans un classeur « _refus » à côté du fichier, avec leur motif."),
                            page);
    hint->setWordWrap(true);
    form->addRow(QString(), hint);
    return page;
}

// columnsHost stays empty here; fillColumns rebuilds its content on each move to page 1. The
// scroll area keeps long tables usable.
QWidget* TFormImport::buildColumnsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pageColonnes"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 12, 24, 12);
    auto* hint = new QLabel(QStringLiteral("Chaque colonne de la table prend la colonne de la feuille choisie en face "
                                           "(* : obligatoire)."),
                            page);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("scrollColonnes"));
    scroll->setWidgetResizable(true);
    columnsHost = new QWidget;
    columnsForm = new QVBoxLayout(columnsHost);
    scroll->setWidget(columnsHost);
    layout->addWidget(scroll, 1);
    return page;
}

QWidget* TFormImport::buildPreviewPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pageApercu"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 8, 12, 8);
    lblApercu = new QLabel(page);
    lblApercu->setObjectName(QStringLiteral("lblApercu"));
    lblApercu->setWordWrap(true);
    layout->addWidget(lblApercu);
    gridApercu = new QTableWidget(page);
    gridApercu->setObjectName(QStringLiteral("gridApercu"));
    gridApercu->setAccessibleName(QStringLiteral("Aperçu des premières lignes"));
    gridApercu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridApercu->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the grid for the buttons instead of walking cell by cell.
    gridApercu->setTabKeyNavigation(false);
    gridApercu->setWordWrap(false);
    gridApercu->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows get a fixed height of one text line plus 6 px.
    gridApercu->verticalHeader()->setDefaultSectionSize(gridApercu->fontMetrics().height() + 6);
    // The "&Aperçu" mnemonic in the label's text moves focus to the grid.
    lblApercu->setBuddy(gridApercu);
    layout->addWidget(gridApercu, 1);
    return page;
}

// An unknown or absent key falls back to the first table, so ImportTables::all() must not be
// empty.
const ImportTable& TFormImport::table() const {
    const ImportTable* t = ImportTables::byKey(cbTable->currentData().toString());
    return t ? *t : ImportTables::all().first();
}

// step must be 0, 1 or 2, since it indexes titles. Focus goes to the first useful control: the
// table combo, the first column combo (or Suivant when the table has no columns), or Importer.
void TFormImport::showStep(int step) {
    pages->setCurrentIndex(step);
    static const char16_t* titles[] = {u"Importer : la table et le fichier", u"Importer : les colonnes",
                                       u"Importer : l'aperçu"};
    lblEtape->setText(QString::fromUtf16(titles[step]));
    btnPrecedent->setEnabled(step > 0);
    btnSuivant->setVisible(step < 2);
    btnImporter->setVisible(step == 2);
    btnModele->setVisible(step == 0);
    QWidget* first = step == 0 ? static_cast<QWidget*>(cbTable)
                     : step == 1 ? (columnChoices.isEmpty() ? static_cast<QWidget*>(btnSuivant) : columnChoices.first())
                                 : static_cast<QWidget*>(btnImporter);
    first->setFocus();
    // Makes Enter start the import on the last page.
    if (step == 2) btnImporter->setDefault(true);
}

// The file dialog starts from the current text. Cancelling it changes nothing; a chosen file
// refills the sheet list and moves focus to it.
void TFormImport::btnParcourirClick() {
    const QString path = MessageService::instance().getOpenFileName(QStringLiteral("Fichier à importer"), edtFichier->text(),
                                                                     SpreadsheetFile::fileFilter());
    if (path.isEmpty()) return;
    edtFichier->setText(path);
    fillSheets();
    cbFeuille->setFocus();
}

// Writes the import templates into a chosen folder, starting from the current file's folder, and
// lists the written paths. Any AppError is shown instead.
void TFormImport::btnModeleClick() {
    const QString folder = MessageService::instance().getExistingDirectory(QStringLiteral("Dossier des modèles d'import"),
                                                                           QFileInfo(edtFichier->text()).absolutePath());
    if (folder.isEmpty()) return;
    try {
        const QStringList written = ImportTemplate::writeAll(folder);
        Msg::show(QStringLiteral("Modèles d'import écrits :\n") + written.join(u'\n'));
    } catch (const AppError& e) {
        Msg::error(e.text());
    }
}

// The combo is cleared first, so an empty path or one that is not a file leaves it empty without a
// message. Read errors are shown.
void TFormImport::fillSheets() {
    const QString path = edtFichier->text().trimmed();
    cbFeuille->clear();
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    try {
        cbFeuille->addItems(SpreadsheetFile::sheetNames(path));
    } catch (const AppError& e) {
        Msg::error(e.text());
    }
}

// Returns true when m_sheet holds the rows of the chosen file and sheet. The key joins path and
// sheet name with a newline. A matching key with non-empty rows skips the read, so going back and
// pressing Suivant again does not reread the file.
bool TFormImport::readSheet() {
    const QString path = edtFichier->text().trimmed();
    if (path.isEmpty()) {
        Msg::show(QStringLiteral("Choisissez le fichier à importer."));
        edtFichier->setFocus();
        return false;
    }
    // The sheet list may still be empty if the path was typed and Suivant clicked without leaving
    // the field. An empty sheet name is passed on as it is.
    if (cbFeuille->count() == 0) fillSheets();
    const QString source = path + QLatin1Char('\n') + cbFeuille->currentText();
    if (source == m_sheetSource && !m_sheet.rows.isEmpty()) return true;
    try {
        // The progress window lives only inside the try, so it closes whether the read ends
        // normally or throws.
        WindowProgress progress(this, QStringLiteral("Lecture du fichier..."));
        m_sheet = SpreadsheetFile::read(path, cbFeuille->currentText(), {}, &progress);
    } catch (const AppError& e) {
        Msg::error(e.text());
        edtFichier->setFocus();
        return false;
    }
    // An empty sheet leaves m_sheetSource unchanged, and because its rows are empty the next
    // attempt reads again.
    if (m_sheet.rows.isEmpty()) {
        Msg::show(QStringLiteral("La feuille « %1 » est vide.").arg(m_sheet.name));
        return false;
    }
    m_sheetSource = source;
    return true;
}

// Deleting the previous grid drops earlier choices, and the automatic match is redone from the
// header row (row 0). match[c] is a sheet column index or -1; item 0 is "(aucune)" with data -1,
// hence the +1. For example, match 2 selects item 3, whose data is 2.
void TFormImport::fillColumns() {
    qDeleteAll(columnsHost->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    columnChoices.clear();
    const ImportTable& t = table();
    const QVariantList headers = m_sheet.rows.first().cells;
    const QList<int> match = ColumnMatch::match(t, headers);
    auto* grid = new QWidget(columnsHost);
    auto* form = new QFormLayout(grid);
    for (int c = 0; c < t.columns.size(); ++c) {
        auto* choice = new QComboBox(grid);
        choice->setObjectName(QStringLiteral("cbColonne_") + t.columns[c].field);
        choice->addItem(QStringLiteral("(aucune)"), -1);
        for (int h = 0; h < headers.size(); ++h) choice->addItem(headerText(headers[h], h), h);
        choice->setCurrentIndex(match[c] + 1);
        const QString caption = t.columns[c].header + (t.columns[c].required ? QStringLiteral(" * :") : QStringLiteral(" :"));
        form->addRow(captionFor(choice, caption), choice);
        columnChoices << choice;
    }
    columnsForm->addWidget(grid);
    // Tab order follows the table's column order.
    for (int i = 1; i < columnChoices.size(); ++i) setTabOrder(columnChoices[i - 1], columnChoices[i]);
}

// Gives one entry per table column: an index into each row's cells, or -1 when no column was
// chosen.
QList<int> TFormImport::chosenMapping() const {
    QList<int> mapping;
    for (const QComboBox* c : columnChoices) mapping << c->currentData().toInt();
    return mapping;
}

// A dry run (commit false) over at most kPreviewRows data rows. Its verdicts are indexed by data
// row, and an empty string means the row is accepted.
void TFormImport::fillPreview() {
    const ImportTable& t = table();
    const QList<int> mapping = chosenMapping();
    ImportRun::Options options;
    options.commit = false;
    options.createMissingCodes = chkCreerCodes->isChecked();
    options.rowLimit = kPreviewRows;
    QStringList verdicts;
    try {
        if (!DataModule1 || !DataModule1->FDConnection1.isOpen()) throw AppError(QStringLiteral("Aucune base de données n'est ouverte."));
        verdicts = ImportRun(DataModule1->FDConnection1, t, mapping, options).run(m_sheet).verdicts;
    } catch (const AppError& e) {
        Msg::error(e.text());
    }
    // The verdict first, where it is seen without scrolling.
    QStringList headings{QStringLiteral("Verdict")};
    // shown keeps the sheet indices of the mapped columns only, in table order, matching headings
    // after the Verdict column.
    QList<int> shown;
    for (int c = 0; c < t.columns.size(); ++c)
        if (mapping[c] >= 0) {
            headings << t.columns[c].header;
            shown << mapping[c];
        }
    // Row 0 is the header and is not counted. For example, 1 header plus 3 data rows with
    // kPreviewRows 20 gives rows 3, read from m_sheet.rows[1..3].
    const int rows = int(std::min<qsizetype>(m_sheet.rows.size() - 1, kPreviewRows));
    gridApercu->clear();
    gridApercu->setColumnCount(int(headings.size()));
    gridApercu->setHorizontalHeaderLabels(headings);
    gridApercu->setRowCount(rows);
    int refused = 0;
    for (int r = 0; r < rows; ++r) {
        const SheetRow& row = m_sheet.rows[r + 1];
        // The row header shows the row's line number in the file.
        gridApercu->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(row.line)));
        for (int c = 0; c < shown.size(); ++c)
            gridApercu->setItem(r, c + 1, new QTableWidgetItem(CellValue::shown(row.cells.value(shown[c]))));
        const QString verdict = verdicts.value(r);
        // Newlines become spaces so the cell stays on one line; the tooltip keeps the full text.
        auto* item = new QTableWidgetItem(verdict.isEmpty() ? QStringLiteral("OK") : QString(verdict).replace(u'\n', u' '));
        item->setForeground(verdict.isEmpty() ? QColor(0, 128, 0) : QColor(192, 0, 0));
        item->setToolTip(verdict);
        if (!verdict.isEmpty()) ++refused;
        gridApercu->setItem(r, 0, item);
    }
    gridApercu->resizeColumnsToContents();
    // Caps the verdict column at 360 px so long reasons do not push the data columns out of view.
    gridApercu->setColumnWidth(0, std::min(gridApercu->columnWidth(0), 360));
    lblApercu->setText(QStringLiteral("&Aperçu des %1 premières lignes sur %2 : %3 acceptée(s), %4 refusée(s). « Importer » vérifie "
                                      "et écrit toutes les lignes, après la sauvegarde automatique.")
                           .arg(rows).arg(m_sheet.rows.size() - 1).arg(rows - refused).arg(refused));
}

// Going back keeps m_sheet and the current choices; only a new Suivant from page 0 rebuilds the
// columns.
void TFormImport::btnPrecedentClick() {
    if (pages->currentIndex() > 0) showStep(pages->currentIndex() - 1);
}

// From page 0, the sheet is read and the column combos rebuilt. From page 1, every required column
// must be mapped before the preview runs.
void TFormImport::btnSuivantClick() {
    if (pages->currentIndex() == 0) {
        if (!readSheet()) return;
        fillColumns();
        showStep(1);
        return;
    }
    const QStringList missing = ColumnMatch::missingRequired(table(), chosenMapping());
    if (!missing.isEmpty()) {
        Msg::show(QStringLiteral("Choisissez la colonne de la feuille pour : %1").arg(missing.join(QStringLiteral(", "))));
        return;
    }
    fillPreview();
    showStep(2);
}

// The request reuses the sheet already in memory and the mapping currently shown. The progress
// label starts at the automatic backup. ImportCancelled is caught before AppError and shown as a
// plain message rather than an error.
void TFormImport::btnImporterClick() {
    if (!DataModule1 || !DataModule1->FDConnection1.isOpen()) {
        Msg::error(QStringLiteral("Aucune base de données n'est ouverte."));
        return;
    }
    SpreadsheetImport::Request request;
    request.table = &table();
    request.mapping = chosenMapping();
    request.createMissingCodes = chkCreerCodes->isChecked();
    SpreadsheetImport::Outcome outcome;
    try {
        WindowProgress progress(this, QStringLiteral("Sauvegarde automatique..."));
        outcome = SpreadsheetImport::run(DataModule1->FDConnection1, &DataModule1->backupBackend(), edtFichier->text().trimmed(),
                                         m_sheet, request, &progress);
    } catch (const ImportCancelled& e) {
        Msg::show(e.text());
        return;
    } catch (const AppError& e) {
        Msg::error(QStringLiteral("L'import a échoué, aucune donnée n'a été modifiée : ") + e.text());
        return;
    }
    // The lists the windows show read the new rows.
    DataModule1->CloseAllData();
    DataModule1->ActivateAllTables();
    Msg::show(SpreadsheetImport::summary(outcome, false));
    accept();
}

/*
 * Lists journal entries read from the database through a QueryDataset, filtered by the boxes at
 * the top, and shows the chosen entry in full underneath. filter() reads the boxes, openList turns
 * the filter into SQL with JournalQuery::list and opens or reloads the dataset, and ShowCurrent
 * reads the current row's entry with JournalEntry to fill the detail box and enable Undo. Undo and
 * purge change the database and then call openList again, so the list shows the result. When the
 * dialog is opened on one record's key, that table and key override the boxes, so the list stays
 * on that record's history.
 */
#include "journal/ui/UJournal.h"
#include "data/AppError.h"
#include "data/Clock.h"
#include "data/DatabaseRules.h"
#include "data/DatabaseSettings.h"
#include "data/QueryDataset.h"
#include "data/Regional.h"
#include "dm/DM.h"
#include "journal/JournalEntry.h"
#include "journal/JournalPurge.h"
#include "journal/JournalText.h"
#include "journal/JournalUndo.h"
#include "services/MessageService.h"
#include "services/ui/WindowService.h"
#include "widgets/DatasetGrid.h"
#include "widgets/DialogChrome.h"
#include "widgets/OptionalDateEdit.h"
#include "widgets/SectionClick.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Pressing the label's & mnemonic moves focus to the buddy widget. The label is owned by the
// parent.
QLabel* caption(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}
}

// buildLayout has to create the widgets before the filter's values are copied into them, and
// openList comes last because it reads those boxes back through filter().
TFormJournal::TFormJournal(const JournalFilter& filter, QWidget* parent) : QDialog(parent), m_record(filter) {
    setObjectName(QStringLiteral("FormJournal"));
    setWindowTitle(QStringLiteral("Journal des modifications"));
    resize(1100, 700);
    buildLayout();
    // An invalid date in the filter leaves that box empty (nullopt), so filter() later sets no
    // bound on that side.
    edtFrom->setValue(filter.from.isValid() ? std::optional<QDate>(filter.from) : std::nullopt);
    edtTo->setValue(filter.to.isValid() ? std::optional<QDate>(filter.to) : std::nullopt);
    // findData returns -1 for a table the combo does not list; max(0, …) falls back to item 0,
    // "(toutes)". setCurrentIndex does not emit activated, so no query runs before openList.
    cbTable->setCurrentIndex(std::max(0, cbTable->findData(filter.table)));
    edtSalarie->setText(filter.employee);
    edtPersonne->setText(filter.person);
    openList();
}

TFormJournal::~TFormJournal() = default;

void TFormJournal::buildLayout() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    QWidget* banner = DialogChrome::panel(this, QStringLiteral("PanelTitre"), DialogChrome::bannerGreen());
    banner->setFixedHeight(50);
    auto* bannerLayout = new QHBoxLayout(banner);
    // The banner title depends only on whether the dialog was opened on a record's key.
    const QString title = m_record.key.isEmpty() ? QStringLiteral("Journal des modifications")
                                                 : QStringLiteral("Historique de l'enregistrement");
    bannerLayout->addWidget(DialogChrome::bannerText(banner, QStringLiteral("LabelTitre"), title, 18));
    root->addWidget(banner);

    auto* filters = new QGridLayout;
    filters->setContentsMargins(10, 8, 10, 4);
    edtFrom = new OptionalDateEdit(this);
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    edtTo = new OptionalDateEdit(this);
    edtTo->setObjectName(QStringLiteral("edtTo"));
    for (OptionalDateEdit* d : {edtFrom, edtTo}) {
        d->setStartDate(Clock::today());
        selectSectionOnClick(d);
    }
    cbTable = new QComboBox(this);
    cbTable->setObjectName(QStringLiteral("cbTable"));
    // Item 0 carries an empty QString as data. Every other item shows the table's words and
    // carries its name, which filter() copies into f.table.
    cbTable->addItem(QStringLiteral("(toutes)"), QString());
    for (const auto& [name, words] : JournalQuery::tables()) cbTable->addItem(words, name);
    edtSalarie = new QLineEdit(this);
    edtSalarie->setObjectName(QStringLiteral("edtSalarie"));
    edtSalarie->setPlaceholderText(QStringLiteral("matricule ou nom"));
    edtPersonne = new QLineEdit(this);
    edtPersonne->setObjectName(QStringLiteral("edtPersonne"));
    btnSearch = DialogChrome::button(this, QStringLiteral("btnSearch"), QStringLiteral("&Rechercher"));
    filters->addWidget(caption(this, QStringLiteral("&Du :"), edtFrom), 0, 0);
    filters->addWidget(edtFrom, 0, 1);
    filters->addWidget(caption(this, QStringLiteral("A&u :"), edtTo), 0, 2);
    filters->addWidget(edtTo, 0, 3);
    filters->addWidget(caption(this, QStringLiteral("&Table :"), cbTable), 0, 4);
    filters->addWidget(cbTable, 0, 5);
    filters->addWidget(caption(this, QStringLiteral("&Salarié :"), edtSalarie), 1, 0);
    // The employee box spans columns 1 to 3, under both date boxes and the "Au" caption.
    filters->addWidget(edtSalarie, 1, 1, 1, 3);
    filters->addWidget(caption(this, QStringLiteral("&Personne :"), edtPersonne), 1, 4);
    filters->addWidget(edtPersonne, 1, 5);
    filters->addWidget(btnSearch, 1, 6);
    // Only column 5, holding the table combo and the person box, takes the extra width.
    filters->setColumnStretch(5, 1);
    root->addLayout(filters);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 0, 10, 6);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    body->addWidget(lblCount);
    DBGrid1 = new DatasetGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Entrées du journal"));
    auto* listCaption = caption(this, QStringLiteral("&Entrées :"), DBGrid1);
    body->addWidget(listCaption);
    // The grid and the detail box share spare height 3 to 1.
    body->addWidget(DBGrid1, 3);
    memoDetail = new QPlainTextEdit(this);
    memoDetail->setObjectName(QStringLiteral("memoDetail"));
    memoDetail->setReadOnly(true);
    memoDetail->setTabChangesFocus(true);
    body->addWidget(caption(this, QStringLiteral("Détai&l :"), memoDetail));
    body->addWidget(memoDetail, 1);
    root->addLayout(body, 1);

    QWidget* strip = DialogChrome::panel(this, QStringLiteral("PanelBoutons"), DialogChrome::stripGreen());
    strip->setFixedHeight(56);
    auto* buttons = new QHBoxLayout(strip);
    btnUndo = DialogChrome::button(strip, QStringLiteral("btnUndo"), QStringLiteral("&Annuler cette modification"));
    btnPurge = DialogChrome::button(strip, QStringLiteral("btnPurge"), QStringLiteral("Pur&ger les anciennes entrées"));
    btnClose = DialogChrome::button(strip, QStringLiteral("btnClose"), QStringLiteral("Fermer"));
    buttons->addWidget(btnUndo);
    buttons->addWidget(btnPurge);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    root->addWidget(strip);

    // Each filter control runs the query again at once: the button, Return in either text box, a
    // user's choice in the combo, and finishing an edit in either date box.
    connect(btnSearch, &QPushButton::clicked, this, &TFormJournal::ApplyFilter);
    for (QLineEdit* box : {edtSalarie, edtPersonne}) connect(box, &QLineEdit::returnPressed, this, &TFormJournal::ApplyFilter);
    connect(cbTable, &QComboBox::activated, this, &TFormJournal::ApplyFilter);
    for (OptionalDateEdit* d : {edtFrom, edtTo}) connect(d, &QDateEdit::editingFinished, this, &TFormJournal::ApplyFilter);
    // Moving through the grid by keyboard or clicking a cell refreshes the detail box.
    connect(DBGrid1, &DatasetGrid::rowChosenByKey, this, &TFormJournal::ShowCurrent);
    connect(DBGrid1, &DatasetGrid::cellClicked, this, &TFormJournal::ShowCurrent);
    connect(btnUndo, &QPushButton::clicked, this, &TFormJournal::btnUndoClick);
    connect(btnPurge, &QPushButton::clicked, this, &TFormJournal::btnPurgeClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The tab order follows the screen: filters, search, list, detail, then the bottom buttons.
    setTabOrder(edtFrom, edtTo);
    setTabOrder(edtTo, cbTable);
    setTabOrder(cbTable, edtSalarie);
    setTabOrder(edtSalarie, edtPersonne);
    setTabOrder(edtPersonne, btnSearch);
    setTabOrder(btnSearch, DBGrid1);
    setTabOrder(DBGrid1, memoDetail);
    setTabOrder(memoDetail, btnUndo);
    setTabOrder(btnUndo, btnPurge);
    setTabOrder(btnPurge, btnClose);
}

JournalFilter TFormJournal::filter() const {
    JournalFilter f;
    // An empty date box leaves f.from or f.to as an invalid QDate, meaning no bound.
    if (const std::optional<QDate> d = edtFrom->value()) f.from = *d;
    if (const std::optional<QDate> d = edtTo->value()) f.to = *d;
    f.table = cbTable->currentData().toString();
    f.employee = edtSalarie->text();
    f.person = edtPersonne->text();
    // A record's history keeps its record whatever the other boxes say.
    if (!m_record.key.isEmpty()) {
        f.table = m_record.table;
        f.key = m_record.key;
    }
    return f;
}

void TFormJournal::openList() {
    // Without an open connection nothing is read. On the first call m_ds stays null, which
    // currentId treats as an empty list.
    if (!DataModule1 || !DataModule1->FDConnection1.isOpen()) return;
    const JournalQuery::Text text = JournalQuery::list(filter());
    try {
        // The first call creates the dataset and binds the grid's columns once. Later calls only
        // reload it with the new SQL and parameters, so the grid keeps its binding.
        if (!m_ds) {
            m_ds = new QueryDataset(&DataModule1->FDConnection1, QStringLiteral("FDQueryJournal"), text.sql, this);
            m_ds->setKeyField(QStringLiteral("ID"));
            for (auto it = text.params.cbegin(); it != text.params.cend(); ++it) m_ds->setParam(it.key(), it.value());
            m_ds->open();
            DBGrid1->setDataset(m_ds, {{QStringLiteral("ID"), QStringLiteral("N°"), 70},
                                       {QStringLiteral("DATE_HEURE"), QStringLiteral("Date et heure"), 150, true},
                                       {QStringLiteral("PERSONNE"), QStringLiteral("Personne"), 110},
                                       {QStringLiteral("POSTE"), QStringLiteral("Poste"), 110},
                                       {QStringLiteral("NOM_TABLE"), QStringLiteral("Table"), 130},
                                       {QStringLiteral("CLE"), QStringLiteral("Clé"), 90},
                                       {QStringLiteral("MATRICULE"), QStringLiteral("Matricule"), 90},
                                       {QStringLiteral("ACTION"), QStringLiteral("Action"), 110}});
            DBGrid1->setFitColumnsToWidth(true);
        } else {
            m_ds->reload(text.sql, text.params);
        }
        // The current row goes back to the first one, and ShowCurrent below shows that row.
        m_ds->first();
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur lors de la lecture du journal : ") + e.text());
        return;
    }
    const int n = m_ds->recordCount();
    // For example 0 gives "Aucune entrée", 1 gives "1 entrée", and 1234 gives "1234 entrées" with
    // the locale's digit grouping from %L1.
    lblCount->setText(n == 0 ? QStringLiteral("Aucune entrée") : n == 1 ? QStringLiteral("1 entrée") : QStringLiteral("%L1 entrées").arg(n));
    ShowCurrent();
}

void TFormJournal::ApplyFilter() {
    openList();
}

// Returns 0 when there is no dataset, it is closed, or it has no rows. Callers treat any id <= 0
// as "nothing chosen".
qint64 TFormJournal::currentId() const {
    if (!m_ds || !m_ds->active() || m_ds->isEmpty()) return 0;
    return m_ds->currentValue(m_ds->fieldIndex(QStringLiteral("ID"))).toLongLong();
}

void TFormJournal::ShowCurrent() {
    const qint64 id = currentId();
    std::optional<JournalEntry> e;
    try {
        // With id 0 nothing is read, so e stays empty: Undo is disabled and the detail box is
        // cleared.
        if (id > 0) e = JournalEntry::read(DataModule1->FDConnection1, id);
    } catch (const AppError& error) {
        // On a read error the error text is shown in the detail box, and the return leaves btnUndo
        // as it was.
        memoDetail->setPlainText(error.text());
        return;
    }
    // Only these three action words can be undone; any other action disables the button.
    btnUndo->setEnabled(e && (e->action == u"ajout" || e->action == u"modification" || e->action == u"suppression"));
    if (!e) {
        memoDetail->clear();
        return;
    }
    // Produces, for example, "N° 42 — <action> : <record>, <by whom and when>". The role is
    // appended in parentheses when set, and the changes follow on the next line.
    QString text = QStringLiteral("N° %1 — %2 : %3, %4").arg(e->id).arg(JournalText::action(*e), JournalText::record(*e),
                                                                    JournalText::byWhomAndWhen(*e));
    if (!e->role.isEmpty()) text += QStringLiteral(" (rôle %1)").arg(e->role);
    memoDetail->setPlainText(text + u'\n' + JournalText::changes(*e));
}

void TFormJournal::btnUndoClick() {
    const qint64 id = currentId();
    if (id <= 0) {
        Msg::show(QStringLiteral("Veuillez sélectionner une entrée du journal"));
        return;
    }
    const JournalUndo undo(DataModule1->FDConnection1);
    try {
        // The plan is built first. Only a plan of kind Delete asks for confirmation, with the
        // question it carries; other kinds are applied directly. An error from either step shows
        // its message and leaves the list untouched.
        const JournalUndo::Plan plan = undo.plan(id);
        if (plan.kind == JournalUndo::Kind::Delete && !Msg::confirm(plan.question)) return;
        undo.apply(plan);
    } catch (const AppError& e) {
        Msg::show(e.text());
        return;
    }
    openList();
    // id was taken before openList, which moves the current row back to the first one.
    Msg::show(QStringLiteral("La modification n° %1 a été annulée.").arg(id));
}

void TFormJournal::btnPurgeClick() {
    if (!DataModule1) return;
    Connection& c = DataModule1->FDConnection1;
    try {
        // firstKept comes from today and the number of years kept in the database settings.
        // Entries before it are counted first, so an empty purge stops with a message before
        // anything is backed up.
        const int years = DatabaseSettings::load().journalYears;
        const QDate firstKept = JournalPurge::firstDayKept(Clock::today(), years);
        const qint64 old = JournalPurge::countBefore(c, firstKept);
        if (old == 0) {
            Msg::show(QStringLiteral("Le journal n'a aucune entrée de plus de %1 ans (avant le %2).").arg(years).arg(Regional::shortDate(firstKept)));
            return;
        }
        if (!Msg::confirm(QStringLiteral("Purger les %L1 entrées du journal d'avant le %2 (plus de %3 ans) ? Une sauvegarde "
                                         "automatique de la base est faite d'abord.").arg(old).arg(Regional::shortDate(firstKept)).arg(years)))
            return;
        // The backup closes the database around its copy: the list lets go of it first.
        m_ds->close();
        // The outcome gives the number of entries removed and the path of the backup made before
        // the purge.
        const JournalPurge::Outcome done = JournalPurge::purgeAfterBackup(c, DataModule1->backupBackend(), firstKept, Clock::now());
        // The dataset is opened again before openList reloads it.
        m_ds->open();
        openList();
        Msg::show(QStringLiteral("%L1 entrées purgées. La sauvegarde automatique faite avant : %2").arg(done.purged).arg(done.backupPath));
    } catch (const AppError& e) {
        // If the dataset was closed for the backup, it is reopened, and a second failure is
        // swallowed so the original error is still the one reported. The list is then read again
        // in either case.
        if (m_ds && !m_ds->active()) try { m_ds->open(); } catch (const AppError&) {}
        openList();
        Msg::show(QStringLiteral("La purge du journal n'a pas été faite : ") + e.text());
    }
}

void TFormJournal::ShowHistory(const QString& table, const QString& key, QWidget* parent) {
    // A blank or whitespace-only key shows a message and opens no dialog. Otherwise the key is
    // trimmed, so " 12 " becomes "12", and the table is passed as given.
    if (key.trimmed().isEmpty()) {
        Msg::show(QStringLiteral("Aucun enregistrement n'est choisi : son historique ne peut pas être affiché."));
        return;
    }
    JournalFilter f;
    f.table = table;
    f.key = key.trimmed();
    // The dialog lives on the stack, so it must stay shown within showModal and is destroyed when
    // this function returns.
    TFormJournal form(f, parent);
    WindowService::instance().showModal(form);
}

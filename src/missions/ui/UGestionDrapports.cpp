/*
 * Lists the files of one report folder and acts on the selected one: prepared pages open in the
 * preview as saved, a template is prepared against the data module's sources and previewed, or
 * designed and written back; a new name creates or reopens a template. One dialog serves the run,
 * held in FormReportBrowser and deleted on aboutToQuit. Each showing by the program relabels the
 * folder and refills the list. Every load or design replaces frxReport1, and each save writes it.
 */
#include "missions/ui/UGestionDrapports.h"
#include "data/AppError.h"
#include "dm/DM.h"
#include "missions/MissionReportFolder.h"
#include "report/PreparedReportFile.h"
#include "report/ReportLayout.h"
#include "report/ReportTemplateFile.h"
#include "report/ui/ReportDesigner.h"
#include "report/ui/ReportPreview.h"
#include "services/MessageService.h"
#include "services/ui/WindowService.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

// A QPointer turns null once the dialog is destroyed, so ShowMissionReports then makes a new one.
QPointer<TFormReportBrowser> FormReportBrowser;

namespace {

// The four buttons stand at y = 452, 147 wide, their lefts stepping by 157 (16, 173, 330, 487), so
// the last ends at 634 like the list; autoDefault off keeps a focused button from becoming the
// default that Enter presses.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setGeometry(left, 452, 147, 45);
    return b;
}

} // namespace

TFormReportBrowser::TFormReportBrowser(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      FRapportsFolder(MissionReportFolder::path()) {
    setObjectName(QStringLiteral("FormReportBrowser"));
    setWindowTitle(QStringLiteral("Gestion des Rapports"));
    setFixedSize(650, 520);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(12);
    setFont(f);
    buildLayout();
}

TFormReportBrowser::~TFormReportBrowser() = default;

void TFormReportBrowser::buildLayout() {
    lblTitle = new QLabel(QStringLiteral("Rapports disponibles :"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(16);
    lblTitle->setFont(bold);
    lblTitle->setGeometry(16, 12, 618, 24);

    lblMissionInfo = new QLabel(this);
    lblMissionInfo->setObjectName(QStringLiteral("lblMissionInfo"));
    QPalette blue = lblMissionInfo->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblMissionInfo->setPalette(blue);
    lblMissionInfo->setGeometry(16, 40, 618, 20);

    lstReports = new QListWidget(this);
    lstReports->setObjectName(QStringLiteral("lstReports"));
    lstReports->setAccessibleName(QStringLiteral("Rapports disponibles"));
    QFont listFont = font();
    listFont.setPixelSize(15);
    lstReports->setFont(listFont);
    lstReports->setUniformItemSizes(true);
    lstReports->setStyleSheet(QStringLiteral("QListWidget::item { height: 20px; }"));
    lstReports->setGeometry(16, 68, 618, 340);
    lblTitle->setBuddy(lstReports);

    btnShowReport = button(this, "btnShowReport", QStringLiteral("Afficher le rapport"), 16);
    btnRefresh = button(this, "btnRefresh", QStringLiteral("Actualiser"), 173);
    btnEditReport = button(this, "btnEditReport", QStringLiteral("Modifier le rapport"), 330);
    btnNewReport = button(this, "btnNewReport", QStringLiteral("Nouveau rapport"), 487);

    setTabOrder(lstReports, btnShowReport);
    setTabOrder(btnShowReport, btnRefresh);
    setTabOrder(btnRefresh, btnEditReport);
    setTabOrder(btnEditReport, btnNewReport);

    connect(btnShowReport, &QPushButton::clicked, this, &TFormReportBrowser::btnShowReportClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TFormReportBrowser::btnRefreshClick);
    connect(btnEditReport, &QPushButton::clicked, this, &TFormReportBrowser::btnEditReportClick);
    connect(btnNewReport, &QPushButton::clicked, this, &TFormReportBrowser::btnNewReportClick);
    connect(lstReports, &QListWidget::itemDoubleClicked, this, &TFormReportBrowser::lstReportsDblClick);
    // The filter lets eventFilter see the list's key presses before the list handles them.
    lstReports->installEventFilter(this);
}

void TFormReportBrowser::ShowMissionReports() {
    // Application-wide: no window owns it, and it goes when the program ends.
    if (!FormReportBrowser) {
        FormReportBrowser = new TFormReportBrowser(nullptr);
        // If the dialog is already gone by then, the QPointer yields null and the delete does
        // nothing.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete FormReportBrowser.data(); });
    }
    // Set on every call, before the showing, because FormShow labels and lists whatever this holds
    // at that moment.
    FormReportBrowser->FRapportsFolder = MissionReportFolder::path();
    WindowService::instance().showModal(*FormReportBrowser);
}

void TFormReportBrowser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimizing; they keep
    // the list and its selection.
    if (!event->spontaneous()) FormShow();
}

bool TFormReportBrowser::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the list does what a double click does, for the keyboard.
    if (watched == lstReports && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lstReportsDblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormReportBrowser::FormShow() {
    setWindowTitle(QStringLiteral("Gestion des Rapports"));
    lblMissionInfo->setText(QStringLiteral("Dossier: ") + FRapportsFolder);
    lblMissionInfo->setToolTip(FRapportsFolder);
    RefreshReportList();
}

void TFormReportBrowser::RefreshReportList() {
    QStringList entries;
    try {
        entries = MissionReportFolder::entries(FRapportsFolder);
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur: ") + e.text());
        return;
    }
    // Cleared only once the entries were read, so a failing read leaves the previous list in
    // place.
    lstReports->clear();
    lstReports->addItems(entries);
}

void TFormReportBrowser::btnRefreshClick() { RefreshReportList(); }

bool TFormReportBrowser::hasSelection() const {
    const QListWidgetItem* item = lstReports->currentItem();
    // A current item is not always selected, so both are required.
    return item && item->isSelected();
}

QString TFormReportBrowser::selectedEntry() const {
    // A placeholder entry yields an empty string, which every caller treats as nothing to do, with
    // no message.
    if (!hasSelection() || MissionReportFolder::isPlaceholder(lstReports->currentItem()->text())) return QString();
    return lstReports->currentItem()->text();
}

// Read at each use; without a data module a default-constructed ReportSources is handed on.
ReportSources TFormReportBrowser::sources() const { return DataModule1 ? DataModule1->reportSources() : ReportSources(); }

void TFormReportBrowser::btnShowReportClick() {
    // Only the button warns about an empty selection; a double click or Enter with none does
    // nothing.
    if (!hasSelection()) {
        Msg::show(QStringLiteral("Veuillez sélectionner un rapport"));
        return;
    }
    if (const QString entry = selectedEntry(); !entry.isEmpty()) ShowReport(entry);
}

void TFormReportBrowser::lstReportsDblClick() {
    if (const QString entry = selectedEntry(); !entry.isEmpty()) ShowReport(entry);
}

void TFormReportBrowser::btnEditReportClick() {
    if (!hasSelection()) {
        Msg::show(QStringLiteral("Veuillez sélectionner un rapport à modifier"));
        return;
    }
    if (const QString entry = selectedEntry(); !entry.isEmpty()) EditReport(entry);
}

void TFormReportBrowser::ShowReport(const QString& entry) {
    // The entry name is appended to the folder as it is, with no separator added here.
    const QString path = FRapportsFolder + entry;
    const bool prepared = MissionReportFolder::isPrepared(entry);
    PreparedReport pages;
    try {
        // Prepared pages show as they were saved; a template is prepared against the
        // data module's links, found by the names it gives.
        if (prepared) pages = PreparedReportFile::load(path);
        else frxReport1 = ReportTemplateFile::load(path);
    } catch (const AppError&) {
        // A throwing load assigned nothing, so the report object keeps its template; the message
        // names the entry, not the error.
        Msg::show(QStringLiteral("Impossible de charger: ") + entry);
        return;
    }
    try {
        const ReportSources links = sources();
        // Preparing and previewing fail in their own block, whose message gives the error's text
        // instead of the entry name.
        if (!prepared) pages = ReportLayout::prepare(frxReport1, links);
        ReportPreview preview(std::move(pages), this);
        // Only a template is handed over, as a pointer to the report object, which outlives this
        // preview.
        if (!prepared) preview.setTemplateSource(&frxReport1, links);
        WindowService::instance().showModal(preview);
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur: ") + e.text());
    }
}

// The designer's template is copied back unconditionally after its modal run; callers save
// whatever it holds.
void TFormReportBrowser::Design(const QString& path) {
    ReportDesigner designer(frxReport1, sources(), this);
    designer.setFilePath(path);
    WindowService::instance().showModal(designer);
    frxReport1 = designer.reportTemplate();
}

void TFormReportBrowser::EditReport(const QString& entry) {
    const QString path = FRapportsFolder + entry;
    try {
        // A load failure ends here, before the designer, so nothing is saved over the file.
        frxReport1 = ReportTemplateFile::load(path);
    } catch (const AppError&) {
        Msg::show(QStringLiteral("Impossible de charger: ") + entry);
        return;
    }
    try {
        Design(path);
        // Whatever the user did in the designer.
        ReportTemplateFile::save(path, frxReport1);
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur: ") + e.text());
        // After a designer or save failure the list is not refreshed and no success message
        // appears.
        return;
    }
    Msg::show(QStringLiteral("Rapport modifié et sauvegardé: ") + entry);
    RefreshReportList();
}

void TFormReportBrowser::btnNewReportClick() {
    QString name = QStringLiteral("Rapport_Nouveau");
    // Cancelling the prompt cancels the creation.
    if (!MessageService::instance().inputQuery(QStringLiteral("Nouveau rapport"), QStringLiteral("Nom du rapport (sans extension):"), name))
        return;
    if (name.isEmpty()) return;
    // The typed name becomes the file name MissionReportFolder builds, and nameProblem can veto it
    // before any file is touched.
    name = MissionReportFolder::templateFileName(name);
    if (const QString problem = MissionReportFolder::nameProblem(name); !problem.isEmpty()) {
        Msg::show(QStringLiteral("Erreur: ") + problem);
        return;
    }
    const QString path = FRapportsFolder + name;
    try {
        // An existing file is reopened only with the user's consent, and goes through the same
        // load, design and save as EditReport.
        if (QFileInfo::exists(path)) {
            if (!Msg::confirm(QStringLiteral("Le rapport \"") + name + QStringLiteral("\" existe déjà. Voulez-vous le modifier?"))) return;
            // A file that cannot be read is not overwritten with something else.
            try {
                frxReport1 = ReportTemplateFile::load(path);
            } catch (const AppError&) {
                Msg::show(QStringLiteral("Impossible de charger: ") + name);
                return;
            }
            Design(path);
            ReportTemplateFile::save(path, frxReport1);
            Msg::show(QStringLiteral("Rapport modifié: ") + name);
        } else {
            // A new report starts from a default-constructed template, replacing whatever the
            // report object held.
            frxReport1 = ReportTemplate();
            Design(path);
            ReportTemplateFile::save(path, frxReport1);
            Msg::show(QStringLiteral("Rapport créé et sauvegardé: ") + name);
        }
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur: ") + e.text());
        return;
    }
    RefreshReportList();
    // Made current by exact name, so Show or Edit act on it next; nothing is selected if the list
    // lacks that name.
    const QList<QListWidgetItem*> same = lstReports->findItems(name, Qt::MatchExactly);
    if (!same.isEmpty()) lstReports->setCurrentItem(same.first());
}

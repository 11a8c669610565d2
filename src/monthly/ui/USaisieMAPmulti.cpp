/*
 * Dialog that takes a year, a transport allowance and a set of ticked months, and runs a
 * multi-month export from them. Valider checks the inputs through ExportInput and reads the year
 * and allowance. It then disables the controls while RunExport hands the request, a file-choosing
 * callback and a progress callback to PcPaieExport::run on the GUI thread. UpdateProgress keeps
 * the window painting between steps, and FRunning makes closeEvent refuse a close from the title
 * bar until the run ends. Each showing resets the fields, the ticks and the bar, and the dialog
 * closes after every run, good or bad.
 */
#include "monthly/ui/USaisieMAPmulti.h"
#include "data/AppError.h"
#include "data/AppPaths.h"
#include "data/Clock.h"
#include "dm/DM.h"
#include "export/ExportFileChoice.h"
#include "export/ExportInput.h"
#include "export/ExportMonths.h"
#include "export/ExportProgress.h"
#include "export/PcPaieExport.h"
#include "services/MessageService.h"
#include "widgets/DialogChrome.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// A copy of the base font with only size and weight changed, so the family set in the constructor
// carries through.
QFont pointFont(const QFont& base, int points, bool bold) {
    QFont f(base);
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// Captions here take a whole rectangle because their widths differ; the caller sets the buddy
// afterwards.
QLabel* caption(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(pointFont(parent->font(), 12, true));
    l->setGeometry(geometry);
    return l;
}

// An empty text matches the pattern, so the box can still be left blank.
QLineEdit* digitsBox(QWidget* parent, const QString& name, int top) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFont(pointFont(parent->font(), 12, false));
    e->setGeometry(250, top, 120, 28);
    // Digits only, typed or pasted.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

} // namespace

// The flags give a title bar with only a close button, and a fixed size that the absolute child
// geometry below depends on.
TFormSaisieMAPmulti::TFormSaisieMAPmulti(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FormSaisieMAPmulti"));
    setWindowTitle(QStringLiteral("Export multi-mois vers PC PAIE"));
    setFixedSize(550, 450);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    DialogChrome::fill(this, Qt::white);
    buildLayout();
}

// Every widget is placed by absolute coordinates in the 550 by 450 window: the banner takes the
// top 70 pixels and the button strip the bottom 59 (391 + 59 = 450).
void TFormSaisieMAPmulti::buildLayout() {
    QWidget* banner = DialogChrome::panel(this, QStringLiteral("PanelTop"), DialogChrome::bannerGreen());
    banner->setGeometry(0, 0, 550, 70);
    QLabel* title = DialogChrome::bannerText(banner, QStringLiteral("LabelTitre"),
                                             QStringLiteral("EXPORT VERS PC PAIE\nSélection des périodes"), 14);
    title->setFont(pointFont(font(), 14, true));
    title->setGeometry(0, 0, 550, 70);

    EditAnnee = digitsBox(this, QStringLiteral("EditAnnee"), 82);
    caption(this, QStringLiteral("LabelAnnee"), QStringLiteral("Année :"), QRect(40, 82, 200, 28))->setBuddy(EditAnnee);
    EditPanier = digitsBox(this, QStringLiteral("EditPanier"), 116);
    caption(this, QStringLiteral("LabelPanier"), QStringLiteral("Panier / transport :"), QRect(40, 116, 200, 28))
        ->setBuddy(EditPanier);
    QLabel* monthsCaption =
        caption(this, QStringLiteral("LabelMois"), QStringLiteral("Sélection des mois :"), QRect(40, 150, 300, 24));
    grpMois = buildMonths();
    grpMois->setGeometry(40, 176, 470, 130);
    // The months caption has no box of its own, so its buddy is the January check box, first of
    // the months in the tab order.
    monthsCaption->setBuddy(chkJanvier);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(40, 316, 470, 20);
    // FormShow sets this range again, because UpdateProgress changes the maximum during a run.
    ProgressBar->setRange(0, ExportProgress::Maximum);
    ProgressBar->setTextVisible(false);
    LabelProgress = new QLabel(this);
    LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
    LabelProgress->setGeometry(40, 342, 470, 20);
    LabelProgress->setAlignment(Qt::AlignCenter);
    LabelProgress->setFont(pointFont(font(), 9, true));
    // Only WindowText is changed, on a copy of the label's palette, so its other colours stay as
    // inherited.
    QPalette blue = LabelProgress->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    LabelProgress->setPalette(blue);

    QWidget* strip = DialogChrome::panel(this, QStringLiteral("PanelBottom"), DialogChrome::stripGreen());
    strip->setGeometry(0, 391, 550, 59);
    BtnAnnuler = DialogChrome::button(strip, QStringLiteral("BtnAnnuler"), QStringLiteral("Annuler"));
    BtnValider = DialogChrome::button(strip, QStringLiteral("BtnValider"), QStringLiteral("Valider"));
    for (QPushButton* b : {BtnAnnuler, BtnValider}) b->setFont(pointFont(font(), 11, true));
    BtnAnnuler->setGeometry(150, 9, 120, 40);
    BtnValider->setGeometry(290, 9, 120, 40);
    connect(BtnAnnuler, &QPushButton::clicked, this, &TFormSaisieMAPmulti::BtnAnnulerClick);
    connect(BtnValider, &QPushButton::clicked, this, &TFormSaisieMAPmulti::BtnValiderClick);

    // Tab order: year, allowance, the twelve months in calendar order, the two selection buttons,
    // then Valider before Annuler even though Annuler sits to its left.
    setTabOrder(EditAnnee, EditPanier);
    QWidget* previous = EditPanier;
    for (QWidget* next : FMonthBoxes) {
        setTabOrder(previous, next);
        previous = next;
    }
    for (QWidget* next : {static_cast<QWidget*>(btnSelectAll), static_cast<QWidget*>(btnClearAll),
                          static_cast<QWidget*>(BtnValider), static_cast<QWidget*>(BtnAnnuler)}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

// The table ties each named member to its object name and caption, so one loop fills both the
// named pointer and the matching FMonthBoxes slot. The code walks FMonthBoxes, not the named
// members.
QGroupBox* TFormSaisieMAPmulti::buildMonths() {
    auto* group = new QGroupBox(QStringLiteral(" Choisir les mois "), this);
    group->setObjectName(QStringLiteral("grpMois"));
    struct Box {
        QCheckBox** member;
        const char* name;
        const char* caption;
    };
    const Box boxes[] = {
        {&chkJanvier, "chkJanvier", "Janvier"},       {&chkFevrier, "chkFevrier", "Février"},
        {&chkMars, "chkMars", "Mars"},                {&chkAvril, "chkAvril", "Avril"},
        {&chkMai, "chkMai", "Mai"},                   {&chkJuin, "chkJuin", "Juin"},
        {&chkJuillet, "chkJuillet", "Juillet"},       {&chkAout, "chkAout", "Août"},
        {&chkSeptembre, "chkSeptembre", "Septembre"}, {&chkOctobre, "chkOctobre", "Octobre"},
        {&chkNovembre, "chkNovembre", "Novembre"},    {&chkDecembre, "chkDecembre", "Décembre"},
    };
    // Three columns of four months, in calendar order down each column.
    for (int i = 0; i < 12; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(boxes[i].caption), group);
        box->setObjectName(QString::fromLatin1(boxes[i].name));
        // Column is i / 4 and row is i % 4. For i = 5 (Juin) that gives column 1, row 1, at x 115
        // and y 49 inside the group.
        box->setGeometry(15 + (i / 4) * 100, 24 + (i % 4) * 25, 95, 22);
        *boxes[i].member = box;
        FMonthBoxes[size_t(i)] = box;
    }
    btnSelectAll = DialogChrome::button(group, QStringLiteral("btnSelectAll"), QStringLiteral("Tout sélectionner"));
    btnSelectAll->setGeometry(320, 28, 135, 30);
    btnClearAll = DialogChrome::button(group, QStringLiteral("btnClearAll"), QStringLiteral("Tout désélectionner"));
    btnClearAll->setGeometry(320, 68, 135, 30);
    connect(btnSelectAll, &QPushButton::clicked, this, &TFormSaisieMAPmulti::btnSelectAllClick);
    connect(btnClearAll, &QPushButton::clicked, this, &TFormSaisieMAPmulti::btnClearAllClick);
    return group;
}

// A spontaneous show, such as restoring a minimized window, comes from the window system and keeps
// what was typed; only a show asked for by the program resets.
void TFormSaisieMAPmulti::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TFormSaisieMAPmulti::FormShow() {
    // Nothing is remembered from one showing to the next.
    EditAnnee->setText(QStringLiteral("2026"));
    EditPanier->setText(QStringLiteral("22"));
    btnClearAllClick();
    ProgressBar->setRange(0, ExportProgress::Maximum);
    ProgressBar->setValue(0);
    LabelProgress->clear();
    YearValue = 0;
    PTValue = 0;
    EditAnnee->setFocus();
}

void TFormSaisieMAPmulti::closeEvent(QCloseEvent* event) {
    // The title bar does not stop an export under way; the dialog closes at its end.
    if (FRunning) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFormSaisieMAPmulti::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the dialog; Annuler and the title bar do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString TFormSaisieMAPmulti::GetMonthName(int month) { return ExportMonths::monthName(month); }

// Boxes are read from January to December, so the list is always ascending; with nothing ticked it
// is empty.
ExportMonths TFormSaisieMAPmulti::selectedMonths() const {
    QList<int> ticked;
    for (int m = 1; m <= 12; ++m)
        if (FMonthBoxes[size_t(m - 1)]->isChecked()) ticked << m;
    return ExportMonths(ticked);
}

QString TFormSaisieMAPmulti::GetSelectedMonthNumbers() const { return selectedMonths().numbersText(); }
QString TFormSaisieMAPmulti::GetSelectedMonthNames() const { return selectedMonths().namesText(); }

void TFormSaisieMAPmulti::btnSelectAllClick() {
    for (QCheckBox* box : FMonthBoxes) box->setChecked(true);
}

void TFormSaisieMAPmulti::btnClearAllClick() {
    for (QCheckBox* box : FMonthBoxes) box->setChecked(false);
}

// The maximum is set before the value, because QProgressBar ignores a value outside its current
// range. With text "Lecture", position 3 and maximum 10, the label reads "Lecture (3/10)".
void TFormSaisieMAPmulti::UpdateProgress(int position, int maximum, const QString& text) {
    ProgressBar->setMaximum(maximum);
    ProgressBar->setValue(position);
    LabelProgress->setText(QStringLiteral("%1 (%2/%3)").arg(text).arg(position).arg(maximum));
    LabelProgress->repaint();
    // The export runs on this thread: let the window repaint between its steps.
    QCoreApplication::processEvents();
}

// processEvents in UpdateProgress lets clicks through during the run. With these controls disabled
// and FRunning set, neither the buttons nor the title bar can act until it ends.
void TFormSaisieMAPmulti::setRunning(bool running) {
    FRunning = running;
    // The month boxes stay as they are: the months were read when the export began.
    for (QWidget* w : {static_cast<QWidget*>(BtnValider), static_cast<QWidget*>(BtnAnnuler),
                       static_cast<QWidget*>(btnSelectAll), static_cast<QWidget*>(btnClearAll),
                       static_cast<QWidget*>(EditAnnee), static_cast<QWidget*>(EditPanier)})
        w->setEnabled(!running);
}

// The months arrive as the comma text of GetSelectedMonthNumbers, for example "1,3", and are
// parsed back into ExportMonths for the request.
void TFormSaisieMAPmulti::RunExport(int year, const QString& monthNumbers, double allowance) {
    if (!DataModule1) {
        Msg::show(QStringLiteral("Erreur: la base de données n'est pas ouverte"));
        return;
    }
    ExportRequest request;
    request.year = year;
    request.months = ExportMonths::parse(monthNumbers);
    request.allowance = allowance;
    // The save dialog opens only if run calls this. It proposes a path built from the data folder,
    // the chosen months and the current time, and the answer gets the default extension.
    auto chooseFile = [&request] {
        const QString proposed = ExportFileChoice::proposedPath(AppPaths::dataFolder(), request.months, Clock::now());
        return ExportFileChoice::withDefaultExtension(MessageService::instance().getSaveFileName(
            ExportFileChoice::title(), proposed, ExportFileChoice::filter()));
    };
    // Each step reports only its position and text; the maximum passed on is always
    // ExportProgress::Maximum.
    auto progress = [this](int position, const QString& text) { UpdateProgress(position, ExportProgress::Maximum, text); };
    // Every end of the run, the completion included, comes with its message.
    Msg::show(PcPaieExport::run(*DataModule1->FDQueryPCPAIE, request, chooseFile, progress).message);
}

void TFormSaisieMAPmulti::BtnValiderClick() {
    // The checks stop at the first message and change nothing; the month numbers are taken once,
    // before the run, and the boxes are not read again.
    const QString failure = ExportInput::firstFailure(EditAnnee->text(), EditPanier->text(), selectedMonths());
    if (!failure.isEmpty()) {
        Msg::show(failure);
        return;
    }
    const QString monthNumbers = GetSelectedMonthNumbers();
    try {
        YearValue = ExportInput::year(EditAnnee->text());
        PTValue = ExportInput::allowance(EditPanier->text());
    } catch (const AppError& e) {
        // A year too long to be a number: said here, and the dialog stays open.
        Msg::show(e.text());
        return;
    }
    // From here the dialog always closes: any exception's message is shown first, then the
    // controls come back and accept is called.
    setRunning(true);
    try {
        RunExport(YearValue, monthNumbers, PTValue);
    } catch (const std::exception& e) {
        // The controls come back whatever happened; the error is said before the dialog closes.
        const auto* appError = dynamic_cast<const AppError*>(&e);
        Msg::show(QStringLiteral("Erreur: ") + (appError ? appError->text() : QString::fromLocal8Bit(e.what())));
    }
    setRunning(false);
    accept();
}

void TFormSaisieMAPmulti::BtnAnnulerClick() { reject(); }

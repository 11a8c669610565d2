#include "monthly/ui/USaisieMAP.h"
#include "data/AppError.h"
#include "dm/DM.h"
#include "holidays/HolidayStore.h"
#include "monthly/MonthlyStatement.h"
#include "monthly/StatementDatasets.h"
#include "monthly/StatementDayColumns.h"
#include "monthly/StatementParameters.h"
#include "report/PreparedDocument.h"
#include "report/ui/ReportPreview.h"
#include "services/MessageService.h"
#include "services/ui/WindowService.h"
#include "widgets/DialogChrome.h"
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace {

const QString kNoMonth = QStringLiteral("Sélectionner le mois");

QFont pointFont(const QFont& base, int points, bool bold) {
    QFont f(base);
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// A caption of the body: bold, right-aligned, naming its box for keyboard and screen readers.
QLabel* caption(QWidget* parent, const QString& name, const QString& text, QWidget* buddy, int top) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(pointFont(parent->font(), 12, true));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(20, top, 170, 28);
    l->setBuddy(buddy);
    return l;
}

QLineEdit* digitsBox(QWidget* parent, const QString& name, int top) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFont(pointFont(parent->font(), 12, false));
    e->setGeometry(200, top, 150, 28);
    // Digits only, typed or pasted.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

// The width a drop-down list needs to show each of these texts whole, its arrow beside.
int listWidthFor(const QComboBox* list, const QStringList& texts) {
    int widest = 0;
    for (const QString& t : texts) widest = std::max(widest, list->fontMetrics().horizontalAdvance(t));
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    // The text line's own margins and its cursor.
    const QSize content(widest + 8, list->fontMetrics().height());
    return list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, list).width();
}

} // namespace

TFormSaisieMAP::TFormSaisieMAP(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FormSaisieMAP"));
    setWindowTitle(QStringLiteral("Paramétres du rapport mensuel"));
    setFixedSize(420, 260);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    DialogChrome::fill(this, Qt::white);
    buildLayout();
}

void TFormSaisieMAP::buildLayout() {
    PanelTop = DialogChrome::panel(this, QStringLiteral("PanelTop"), DialogChrome::bannerGreen());
    PanelTop->setGeometry(0, 0, 420, 60);
    QLabel* title = DialogChrome::bannerText(PanelTop, QStringLiteral("LabelTitre"),
                                             QStringLiteral("RAPPORT MENSUEL DE POINTAGE"), 14);
    title->setFont(pointFont(font(), 14, true));
    title->setGeometry(0, 0, 420, 60);

    CBMois = new QComboBox(this);
    CBMois->setObjectName(QStringLiteral("CBMois"));
    CBMois->setFont(pointFont(font(), 12, false));
    CBMois->setEditable(true);
    // Typing never adds an entry: only the twelve months can be chosen.
    CBMois->setInsertPolicy(QComboBox::NoInsert);
    for (int m = 1; m <= 12; ++m) CBMois->addItem(MonthlyStatement::monthName(m).toString());
    // As wide as the other boxes, or as "Sélectionner le mois" needs to show whole (up to
    // the window's edge): a narrower box would show its end only.
    QStringList texts{kNoMonth};
    for (int i = 0; i < CBMois->count(); ++i) texts << CBMois->itemText(i);
    CBMois->setGeometry(200, 85, std::clamp(listWidthFor(CBMois, texts), 150, 210), 30);
    caption(this, QStringLiteral("LabelMois"), QStringLiteral("Mois :"), CBMois, 86);

    EditAnnee = digitsBox(this, QStringLiteral("EditAnnee"), 126);
    caption(this, QStringLiteral("LabelAnnee"), QStringLiteral("Année :"), EditAnnee, 126);
    EditPanier = digitsBox(this, QStringLiteral("EditPanier"), 166);
    caption(this, QStringLiteral("LabelPanier"), QStringLiteral("Panier transport :"), EditPanier, 166);

    PanelBottom = DialogChrome::panel(this, QStringLiteral("PanelBottom"), DialogChrome::stripGreen());
    PanelBottom->setGeometry(0, 220, 420, 40);
    PanelBottom->installEventFilter(this);
    BtnAnnuler = DialogChrome::button(PanelBottom, QStringLiteral("BtnAnnuler"), QStringLiteral("Annuler"));
    BtnValider = DialogChrome::button(PanelBottom, QStringLiteral("BtnValider"), QStringLiteral("Valider"));
    for (QPushButton* b : {BtnAnnuler, BtnValider}) b->setFont(pointFont(font(), 10, true));
    BtnAnnuler->setGeometry(210, 5, 90, 30);
    BtnValider->setGeometry(310, 5, 90, 30);
    connect(BtnAnnuler, &QPushButton::clicked, this, &TFormSaisieMAP::BtnAnnulerClick);
    connect(BtnValider, &QPushButton::clicked, this, &TFormSaisieMAP::BtnValiderClick);

    setTabOrder(CBMois, EditAnnee);
    setTabOrder(EditAnnee, EditPanier);
    setTabOrder(EditPanier, BtnAnnuler);
    setTabOrder(BtnAnnuler, BtnValider);
}

void TFormSaisieMAP::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TFormSaisieMAP::FormShow() {
    // Nothing is remembered from one showing to the next.
    CBMois->setCurrentIndex(-1);
    CBMois->setEditText(kNoMonth);
    EditAnnee->setText(QStringLiteral("2026"));
    EditPanier->setText(QStringLiteral("22"));
    MonthValue = YearValue = 0;
    PTValue = 0;
    CBMois->setFocus();
}

void TFormSaisieMAP::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the dialog; Annuler and the title bar do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormSaisieMAP::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PanelBottom && event->type() == QEvent::MouseButtonRelease) PanelBottomClick();
    return QDialog::eventFilter(watched, event);
}

int TFormSaisieMAP::chosenMonthIndex() const {
    // The text part takes typing: a month counts only while its entry is the one shown.
    const int index = CBMois->currentIndex();
    return index >= 0 && CBMois->currentText() == CBMois->itemText(index) ? index : -1;
}

bool TFormSaisieMAP::ValidateParameters() {
    const auto failure = StatementParameters::firstFailure({chosenMonthIndex(), EditAnnee->text(), EditPanier->text()});
    if (failure) Msg::show(failure->message);
    return !failure;
}

void TFormSaisieMAP::StoreParameters() {
    const StatementParameters p = StatementParameters::read({chosenMonthIndex(), EditAnnee->text(), EditPanier->text()});
    MonthValue = p.month;
    YearValue = p.year;
    PTValue = p.allowance;
}

void TFormSaisieMAP::ConfigureDayColumns(int year, int month) {
    StatementDayColumns::configureDayColumns(DataModule1->frxReport_etat_monseuel, year, month);
}

void TFormSaisieMAP::ShadeWeekendColumns() {
    StatementDayColumns::shadeWeekendColumns(DataModule1->frxReport_etat_monseuel, YearValue, MonthValue);
}

std::vector<Holiday> TFormSaisieMAP::ShadeHolidays() {
    const QDate first(YearValue, MonthValue, 1);
    std::vector<Holiday> holidays = HolidayStore(DataModule1->FDConnection1).between(first, first.addMonths(1).addDays(-1));
    StatementDayColumns::shadeHolidays(DataModule1->frxReport_etat_monseuel, YearValue, MonthValue, holidays);
    return holidays;
}

bool TFormSaisieMAP::OpenStatementData() {
    try {
        if (!DataModule1) throw AppError(QStringLiteral("la base de données n'est pas ouverte"));
        StatementDatasets::open(*DataModule1->FDQuery_ETAT_MONSIEUL, *DataModule1->FDQueryQ_Global_Absences, MonthValue,
                                YearValue, PTValue);
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur lors de l'ouverture des données : ") + e.text());
        return false;
    }
    return true;
}

void TFormSaisieMAP::ShowMonthlyReport() {
    try {
        if (!DataModule1) throw AppError(QStringLiteral("la base de données n'est pas ouverte"));
        StatementDatasets::reopenStatement(*DataModule1->FDQuery_ETAT_MONSIEUL, MonthValue, YearValue, PTValue);
        ConfigureDayColumns(YearValue, MonthValue);
        // Every adjustment is made before the one preparation: preparing first only to
        // shade afterwards would lay the whole document out twice for the same pages.
        ShadeWeekendColumns();
        std::vector<Holiday> holidays = ShadeHolidays();
        // The first page is laid out at once, the others as the preview waits for the user.
        ReportPreview preview(std::make_unique<PreparedDocument>(DataModule1->frxReport_etat_monseuel, DataModule1->reportSources()),
                              this);
        preview.setTemplateSource(&DataModule1->frxReport_etat_monseuel, DataModule1->reportSources(),
                                  StatementDayColumns::guard(YearValue, MonthValue, std::move(holidays)));
        WindowService::instance().showModal(preview);
    } catch (const std::exception& e) {
        const auto* appError = dynamic_cast<const AppError*>(&e);
        Msg::show(QStringLiteral("Erreur lors de l'ouverture du rapport : ") +
                  (appError ? appError->text() : QString::fromLocal8Bit(e.what())));
    }
}

void TFormSaisieMAP::BtnValiderClick() {
    if (!ValidateParameters()) return;
    StoreParameters();
    // A database failure here leaves the dialog open with what was typed, to try again.
    if (!OpenStatementData()) return;
    ShowMonthlyReport();
    accept();
}

void TFormSaisieMAP::BtnAnnulerClick() { reject(); }

void TFormSaisieMAP::PanelBottomClick() {}

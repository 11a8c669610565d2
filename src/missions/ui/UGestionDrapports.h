#pragma once
#include "report/ReportSources.h"
#include "report/ReportTemplate.h"
#include <QDialog>
#include <QPointer>

class QLabel;
class QListWidget;
class QPushButton;

// The report browser: the mission report files of rapports/missions/ beside the
// executable, templates (".fr3") then prepared pages (".fp3"); a report shown in the
// engine's preview, a template opened in the designer and saved back, a new template
// named and designed. Reached only through ShowMissionReports.
class TFormReportBrowser : public QDialog {
    Q_OBJECT
public:
    explicit TFormReportBrowser(QWidget* parent = nullptr);
    ~TFormReportBrowser() override;

    // Makes the one browser on first use (kept for the rest of the run), points it at
    // the folder beside the executable and shows it modally.
    static void ShowMissionReports();

    const QString& rapportsFolder() const { return FRapportsFolder; }
    // The report object: the last template loaded or created.
    const ReportTemplate& report() const { return frxReport1; }

public Q_SLOTS:
    void FormShow();
    void btnRefreshClick();
    void btnShowReportClick();
    void lstReportsDblClick();
    void btnEditReportClick();
    void btnNewReportClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void RefreshReportList();
    // Whether an entry is selected at all, and the one to act on (none for a placeholder).
    bool hasSelection() const;
    QString selectedEntry() const;
    void ShowReport(const QString& entry);
    void EditReport(const QString& entry);
    // Opens the designer on the report object; what the user left in it stays there.
    void Design(const QString& path);
    ReportSources sources() const;

    QString FRapportsFolder;
    ReportTemplate frxReport1;

    QLabel* lblTitle;
    QLabel* lblMissionInfo;
    QListWidget* lstReports;
    QPushButton* btnShowReport;
    QPushButton* btnRefresh;
    QPushButton* btnEditReport;
    QPushButton* btnNewReport;
};

// The one browser, once ShowMissionReports has made it.
extern QPointer<TFormReportBrowser> FormReportBrowser;

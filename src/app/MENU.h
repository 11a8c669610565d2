#pragma once
#include <QMainWindow>

class QLabel;

// The main window: menu, clock, dashboard and quick actions.
class TForm5 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    void LoadDashboard();

private:
    QLabel* Label_Title = nullptr;
};

extern TForm5* Form5;

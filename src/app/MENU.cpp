#include "app/MENU.h"
#include <QLabel>

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("TOLVE - Systeme de Gestion des Ressources Humaines"));
    Label_Title = new QLabel(QStringLiteral("TOLVE - Gestion des Ressources Humaines"), this);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    setCentralWidget(Label_Title);
    resize(1010, 584);
    Form5 = this;
}

void TForm5::LoadDashboard() {}

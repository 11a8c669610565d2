#include "widgets/DialogChrome.h"
#include <QLabel>
#include <QPushButton>

namespace DialogChrome {

void fill(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
}

QWidget* panel(QWidget* parent, const QString& name, const QColor& colour) {
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    fill(p, colour);
    return p;
}

QLabel* bannerText(QWidget* banner, const QString& name, const QString& text, int pixelSize) {
    auto* label = new QLabel(text, banner);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPixelSize(pixelSize);
    label->setFont(bold);
    QPalette white = label->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(white);
    return label;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace DialogChrome

#pragma once
#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The green look of the main window and its dialogs (configuration, statement,
// export): a green banner with white bold text over a white body, and a pale green
// strip holding the buttons.
namespace DialogChrome {

inline QColor bannerGreen() { return QColor(87, 210, 0); }
inline QColor stripGreen() { return QColor(233, 255, 236); }

// Paints the widget's background in one colour.
void fill(QWidget* widget, const QColor& colour);
// A named panel painted in one colour.
QWidget* panel(QWidget* parent, const QString& name, const QColor& colour);
// White bold text centred both ways over a banner; `pixelSize` sets its size.
QLabel* bannerText(QWidget* banner, const QString& name, const QString& text, int pixelSize);
// A button that Enter (or Space) presses only when it has the focus: Enter in a text
// box presses no button.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption);

} // namespace DialogChrome

#pragma once

#include <QDate>

class Connection;

// A small realistic company for trying the program: cost centres (one "STC"),
// functions, contract types, absence natures, about forty employees with French and
// Arabic names, a few months of absences, mission orders, the working hours and the
// year's public holidays.
namespace DemoData {
// The absences run over the three months up to referenceDay and the mission orders
// lead up to it. Inside one transaction; throws AppError.
void fill(Connection& c, const QDate& referenceDay);
}

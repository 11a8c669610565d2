#pragma once

class Connection;

// A small realistic company for trying the program: cost centres (one "STC"),
// functions, contract types, absence natures, about forty employees with French and
// Arabic names, a few months of absences, mission orders and the working hours.
namespace DemoData {
void fill(Connection& c);   // inside one transaction; throws AppError
}

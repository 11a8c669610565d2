// Deliberate faults, never part of the program: one for each warning the build turns on
// beyond -Wall -Wextra. Compiled with the program's flags and -Werror, each must stop the
// build (architecture.warnings_catch_each_fault).
#include <QString>

// -Wold-style-cast
int truncated(double value) { return (int)value; }

// -Wshadow
int shadowed(int count) {
    int total = 0;
    for (int i = 0; i < count; ++i) {
        int count = i;   // hides the parameter
        total += count;
    }
    return total;
}

// -Wnon-virtual-dtor
class Shape {
public:
    virtual double area() const = 0;
};

// -Woverloaded-virtual
class Base {
public:
    virtual ~Base() = default;
    virtual void take(int) {}
};
class Derived : public Base {
public:
    void take(double) {}   // hides take(int)
};

// -pedantic
int emptyArray[0];

// QT_NO_CAST_FROM_ASCII, which the program's layers are compiled with (src/CMakeLists.txt)
QString implicitText() { return "implicit"; }

/*
 * Only LC_NUMERIC goes back to the C locale; every other category keeps what the environment set.
 */
#include "data/CNumbers.h"
#include <clocale>

namespace CNumbers {

void restore() { std::setlocale(LC_NUMERIC, "C"); }

} // namespace CNumbers

// Deliberate faults, never part of the program: findings of the bug-prone and performance
// checks of .clang-tidy, which `make tidy` must report (architecture.tidy_catches_each_fault).
#include <string>
#include <utility>
#include <vector>

// bugprone-use-after-move
std::size_t movedThenRead(std::string text) {
    std::vector<std::string> kept;
    kept.push_back(std::move(text));
    return text.size();
}

// performance-unnecessary-value-param
std::size_t copiedParameter(std::vector<std::string> names) { return names.size(); }

// performance-for-range-copy
std::size_t copiedEachTime(const std::vector<std::string>& names) {
    std::size_t total = 0;
    for (const std::string name : names) total += name.size();
    return total;
}

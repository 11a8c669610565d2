#pragma once
#include <QString>
#include <QVariant>

class Dataset;

// Finds the row a window loaded, wherever the list's cursor went since and even when a
// search now hides it. While a locator lives the filter may be switched off to reach
// such a row; it is switched on again when the locator ends, whichever way the write
// that followed ended, so the list keeps showing what the search asked for.
class RowLocator {
public:
    explicit RowLocator(Dataset& ds);
    ~RowLocator();
    RowLocator(const RowLocator&) = delete;
    RowLocator& operator=(const RowLocator&) = delete;

    // Moves to the row whose field holds the value; false when no row holds it.
    bool locate(const QString& field, const QVariant& value);

private:
    Dataset& m_ds;
    bool m_wasFiltered;
};

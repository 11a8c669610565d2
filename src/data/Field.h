#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

class Dataset;

enum class FieldType { Unknown, String, Integer, AutoInc, Float, Single, DateTime, Boolean };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    bool isKey = false;
};

FieldType fieldTypeFromDeclared(const QString& declared, bool primaryKey);

// A column of a dataset's current row (or of its edit buffer while editing).
// Cheap to copy; valid as long as its dataset is.
class Field {
public:
    Field(Dataset* ds, int index) : m_ds(ds), m_index(index) {}

    const QString& fieldName() const;
    FieldType type() const;
    int index() const { return m_index; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;      // null -> ""; reals with the regional decimal separator
    qint64 asInteger() const;      // null -> 0
    double asFloat() const;        // null -> 0
    bool asBoolean() const;        // null -> false
    QDateTime asDateTime() const;  // null -> invalid

    // Writing needs the dataset in edit or insert state. Values are stored in the
    // column's representation (date-time as ISO text, booleans as 0/1, singles rounded).
    void setValue(const QVariant& v) const;
    void clear() const { setValue(QVariant()); }
    void setAsString(const QString& s) const { setValue(s); }
    void setAsInteger(qint64 v) const { setValue(QVariant(qlonglong(v))); }
    void setAsFloat(double v) const { setValue(v); }
    void setAsBoolean(bool v) const { setValue(v); }
    void setAsDateTime(const QDateTime& v) const { setValue(v); }

private:
    Dataset* m_ds;
    int m_index;
};

// Converts a value to the stored representation of a column type; throws AppError
// when it cannot be converted (text into a number column, for instance).
QVariant toStoredValue(FieldType type, const QString& fieldName, const QVariant& v);

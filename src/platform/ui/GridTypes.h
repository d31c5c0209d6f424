#pragma once
// Value types shared by the data grid, its models and its summary providers.

#include <optional>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/Currency.h"

namespace frota::ui {

// One column of a grid, bound to a field of the rows by name.
struct GridColumn {
    QString field;               // field of the row (query column or memory field)
    QString caption;             // header text
    int width = 80;              // pixels
    Qt::Alignment alignment = {}; // horizontal alignment; empty: numbers right, everything else left
    // Display mask, read by FormatValue (core/ValueFormat.h) as the reports read theirs: a
    // FormatFloat mask ("#,##0.00", "#,#0.0 km") for numbers, or a date or time format such as
    // "DD/MM/YYYY" or "hh:nn". Empty: the value as it comes (numbers in the general format,
    // dates as "DD/MM/YYYY").
    QString format;
    bool visible = true;
};

enum class SummaryKind { Sum, Average, Count, Min, Max };

// A footer or group summary: `kind` over the values of `field`, shown under the grid column
// whose field is `column` (the same field when empty), formatted with the FormatFloat mask
// `format`. Count counts the non-empty values; Average, Min and Max ignore empty values;
// Sum takes an empty value as 0. All values are numbers (Currency).
struct SummaryItem {
    QString field;
    SummaryKind kind = SummaryKind::Sum;
    QString format;
    QString column;

    QString shownUnder() const { return column.isEmpty() ? field : column; }
};

// A summary result; empty for an average, minimum or maximum over no values.
using SummaryValue = std::optional<Currency>;

// One group of a grouped list: the value of the group column, its number of rows and one
// summary value per group summary item, in the items' order.
struct GroupSummary {
    QVariant value;
    qint64 rowCount = 0;
    QList<SummaryValue> values;
};

// One sorted column: its field and direction. A grid's sort keys are held in their sort index
// order (the first key orders first).
struct SortKey {
    QString field;
    Qt::SortOrder order = Qt::AscendingOrder;

    bool operator==(const SortKey &) const = default;
};

// The values of one row by field name (a snapshot: later changes of the list do not reach it).
class GridRecord {
public:
    GridRecord() = default;
    GridRecord(QStringList fields, QVariantList values) : m_fields(std::move(fields)), m_values(std::move(values)) {}

    bool isValid() const { return !m_fields.isEmpty(); }
    bool contains(const QString &field) const { return indexOf(field) >= 0; }
    // The raw value (null when the field is unknown or the row has no value there).
    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    // Numbers exactly (decimal columns come as text or double and are read through Currency).
    // Throws CurrencyError for a value that is not finite or beyond the range.
    Currency currency(const QString &field) const { return Currency::fromVariant(value(field)); }
    qint64 integer(const QString &field) const;
    const QStringList &fields() const { return m_fields; }
    const QVariantList &values() const { return m_values; }

private:
    int indexOf(const QString &field) const;   // field names ignore case, as SQL does
    QStringList m_fields;
    QVariantList m_values;
};

// Helpers shared by the grid's models and providers.
namespace gridvalues {

// True when `format` is a date or time format rather than a number mask (see KindOfMask).
bool isDateFormat(const QString &format);
// Reads a date or date-time: QDate, QDateTime or ISO text ("YYYY-MM-DD", "YYYY-MM-DD hh:mm:ss",
// with "T" or a blank). Invalid QDateTime when it is none of these.
QDateTime toDateTime(const QVariant &value);
// True for integer, floating and decimal values (not texts of numbers).
bool isNumber(const QVariant &value);
// Ordering of two cell values as the grid sorts them: empty values first, numbers by value,
// dates by date, texts without regard to case. Under a number mask or a date format (the
// column's `format`) texts are read as numbers or dates. Negative, zero or positive.
int compare(const QVariant &a, const QVariant &b, const QString &format = {});
// Text of a summary value under its mask; empty for an empty value.
QString displaySummary(const SummaryValue &value, const QString &format);

} // namespace gridvalues

} // namespace frota::ui

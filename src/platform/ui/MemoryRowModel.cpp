#include "platform/ui/MemoryRowModel.h"

#include <algorithm>
#include <functional>
#include <QHash>

namespace frota::ui {

namespace {

// A key under which equal values (as the grid compares them) fall together.
QString groupKey(const QVariant &value, const QString &format)
{
    if (value.isNull())
        return QStringLiteral("\x01");
    const bool numberMask = !format.isEmpty() && !gridvalues::isDateFormat(format);
    if (gridvalues::isNumber(value) || numberMask) {
        const auto c = Currency::tryFromVariant(value);
        return c ? QStringLiteral("n") + QString::number(c->raw()) : QStringLiteral("s") + value.toString();
    }
    const int type = value.metaType().id();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime)
        return QStringLiteral("d") + gridvalues::toDateTime(value).toString(Qt::ISODateWithMs);
    return QStringLiteral("s") + value.toString().toCaseFolded();
}

QList<SummaryValue> summarise(const QList<SummaryItem> &items, const QList<int> &ids,
                              const std::function<QVariant(int, const QString &)> &valueOf)
{
    QList<SummaryValue> result;
    for (const SummaryItem &item : items) {
        Currency sum;
        qint64 count = 0;
        SummaryValue low, high;
        try {
            for (int id : ids) {
                const QVariant v = valueOf(id, item.field);
                if (v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()))
                    continue;
                const Currency c = Currency::fromVariant(v);
                sum += c;
                ++count;
                if (!low || c < *low)
                    low = c;
                if (!high || c > *high)
                    high = c;
            }
        } catch (const CurrencyError &) {
            // A value beyond the range, or a sum that leaves it: no figure rather than a wrong one.
            result << SummaryValue();
            continue;
        }
        switch (item.kind) {
        case SummaryKind::Sum:
            result << sum;
            break;
        case SummaryKind::Average:
            result << (count == 0 ? SummaryValue() : sum.divide(Currency::fromInt(count)));
            break;
        case SummaryKind::Count:
            result << Currency::fromInt(count);
            break;
        case SummaryKind::Min:
            result << low;
            break;
        case SummaryKind::Max:
            result << high;
            break;
        }
    }
    return result;
}

} // namespace

// Summaries computed from the records.
class MemoryRowModel::Provider : public SummaryProvider {
public:
    explicit Provider(MemoryRowModel *model) : m_model(model) {}

    std::optional<Totals> totals(const QList<SummaryItem> &items) override
    {
        QList<int> ids;
        for (int i = 0; i < m_model->size(); ++i)
            ids << i;
        return Totals{qint64(ids.size()), summarise(items, ids, valueOf())};
    }

    std::optional<QList<GroupSummary>> groups(const QString &field, Qt::SortOrder order,
                                              const QList<SummaryItem> &items) override
    {
        const int f = m_model->fieldIndex(field);
        const QString format = m_model->formatOf(field);
        QList<int> ids;
        for (int i = 0; i < m_model->size(); ++i)
            ids << i;
        std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) {
            const int c = gridvalues::compare(m_model->storedValue(a, f), m_model->storedValue(b, f), format);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
        QList<GroupSummary> result;
        int start = 0;
        while (start < ids.size()) {
            const QString key = groupKey(m_model->storedValue(ids.at(start), f), format);
            int end = start + 1;
            while (end < ids.size() && groupKey(m_model->storedValue(ids.at(end), f), format) == key)
                ++end;
            const QList<int> members = ids.mid(start, end - start);
            result << GroupSummary{m_model->storedValue(ids.at(start), f), qint64(members.size()),
                                   summarise(items, members, valueOf())};
            start = end;
        }
        return result;
    }

private:
    std::function<QVariant(int, const QString &)> valueOf() const
    {
        return [this](int id, const QString &field) { return m_model->value(id, field); };
    }
    MemoryRowModel *m_model;
};

MemoryRowModel::MemoryRowModel(const QStringList &fields, QObject *parent)
    : GridModel(parent), m_fields(fields), m_provider(std::make_unique<Provider>(this))
{
}

MemoryRowModel::~MemoryRowModel() = default;

SummaryProvider *MemoryRowModel::ownProvider()
{
    return m_provider.get();
}

QVariant MemoryRowModel::storedValue(int record, int field) const
{
    if (record < 0 || record >= size())
        return {};
    const QVariantList &row = m_records[size_t(record)];
    return field >= 0 && field < row.size() ? row.at(field) : QVariant();
}

QVariant MemoryRowModel::value(int record, const QString &field) const
{
    return storedValue(record, fieldIndex(field));
}

bool MemoryRowModel::lessThan(int a, int b) const
{
    for (const SortKey &key : sortKeys()) {
        const int f = fieldIndex(key.field);
        const int c = gridvalues::compare(storedValue(a, f), storedValue(b, f), formatOf(key.field));
        if (c != 0)
            return key.order == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    return false;
}

QList<int> MemoryRowModel::sortedIds() const
{
    QList<int> ids;
    ids.reserve(size());
    for (int i = 0; i < size(); ++i)
        ids << i;
    if (!sortKeys().isEmpty())
        std::stable_sort(ids.begin(), ids.end(), [this](int a, int b) { return lessThan(a, b); });
    return ids;
}

bool MemoryRowModel::affectsOrder(const QString &field) const
{
    return std::any_of(sortKeys().cbegin(), sortKeys().cend(),
                       [&](const SortKey &k) { return k.field.compare(field, Qt::CaseInsensitive) == 0; });
}

void MemoryRowModel::rebuild()
{
    rebuildWith({});
}

void MemoryRowModel::rebuildWith(const std::function<void()> &change)
{
    beginResetModel();
    if (change)
        change();
    m_flat.clear();
    m_groups.clear();
    const QList<int> ids = sortedIds();
    if (!isGrouped()) {
        m_flat = ids;
    } else if (loadGroups(m_groups)) {
        const QString format = formatOf(groupField());
        QHash<QString, int> groupOf;
        for (int g = 0; g < m_groups.size(); ++g)
            groupOf.insert(groupKey(m_groups.at(g).summary.value, format), g);
        const int f = fieldIndex(groupField());
        for (int id : ids) {
            const auto it = groupOf.constFind(groupKey(storedValue(id, f), format));
            if (it != groupOf.cend())
                m_groups[*it].records << id;
        }
    }
    endResetModel();
    invalidateSummaries();
}

int MemoryRowModel::appendRecord(const QVariantList &values)
{
    QVariantList row = values.mid(0, m_fields.size());
    while (row.size() < m_fields.size())
        row << QVariant();
    const int id = size();
    if (isGrouped()) {
        rebuildWith([&] { m_records.push_back(row); });
        return id;
    }
    // The sorted position of the new record (after its equals), or the end.
    int position = m_flat.size();
    m_records.push_back(row);
    if (!sortKeys().isEmpty()) {
        const auto it = std::upper_bound(m_flat.cbegin(), m_flat.cend(), id,
                                         [this](int a, int b) { return lessThan(a, b); });
        position = int(it - m_flat.cbegin());
    }
    beginInsertRows({}, position, position);
    m_flat.insert(position, id);
    endInsertRows();
    invalidateSummaries();
    return id;
}

int MemoryRowModel::appendRecord(const QList<std::pair<QString, QVariant>> &values)
{
    QVariantList row(m_fields.size());
    for (const auto &[field, value] : values) {
        const int f = fieldIndex(field);
        if (f >= 0)
            row[f] = value;
    }
    return appendRecord(row);
}

void MemoryRowModel::setValue(int record, const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    if (record < 0 || record >= size() || f < 0)
        return;
    if (isGrouped()) {
        rebuildWith([&] { m_records[size_t(record)][f] = value; });
        return;
    }
    m_records[size_t(record)][f] = value;
    if (affectsOrder(field)) {
        emit layoutAboutToBeChanged();
        const QModelIndexList before = persistentIndexList();
        QList<int> beforeIds;
        for (const QModelIndex &i : before)
            beforeIds << recordId(i);
        m_flat = sortedIds();
        QModelIndexList after;
        for (int i = 0; i < before.size(); ++i) {
            const int row = m_flat.indexOf(beforeIds.at(i));
            after << (row < 0 ? QModelIndex() : index(row, before.at(i).column()));
        }
        changePersistentIndexList(before, after);
        emit layoutChanged();
    } else {
        const int row = m_flat.indexOf(record);
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    invalidateSummaries();
}

void MemoryRowModel::removeRecord(int record)
{
    if (record < 0 || record >= size())
        return;
    if (isGrouped()) {
        rebuildWith([&] { m_records.erase(m_records.begin() + record); });
        return;
    }
    const int row = m_flat.indexOf(record);
    beginRemoveRows({}, row, row);
    m_flat.removeAt(row);
    m_records.erase(m_records.begin() + record);
    for (int &id : m_flat) {
        if (id > record)
            --id;
    }
    endRemoveRows();
    invalidateSummaries();
}

void MemoryRowModel::clear()
{
    rebuildWith([this] { m_records.clear(); });
}

} // namespace frota::ui

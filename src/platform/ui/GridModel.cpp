#include "platform/ui/GridModel.h"

#include <QRegularExpression>

#include <QFont>

#include "core/ValueFormat.h"

namespace frota::ui {

GridModel::GridModel(QObject *parent) : QAbstractItemModel(parent) {}

GridModel::~GridModel() = default;

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int GridModel::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString GridModel::formatOf(const QString &field) const
{
    const int column = columnOf(field);
    return column < 0 ? QString() : m_columns.at(column).format;
}

int GridModel::fieldIndex(const QString &field) const
{
    const QStringList fields = fieldNames();
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void GridModel::setFooterItems(const QList<SummaryItem> &items)
{
    m_footerItems = items;
    invalidateSummaries();
}

void GridModel::setGroupItems(const QList<SummaryItem> &items)
{
    m_groupItems = items;
    if (isGrouped())
        rebuild();
}

void GridModel::setSummaryProvider(std::shared_ptr<SummaryProvider> provider)
{
    m_provider = std::move(provider);
    invalidateSummaries();
    if (isGrouped())
        rebuild();
}

SummaryProvider *GridModel::summaryProvider() const
{
    return m_provider ? m_provider.get() : const_cast<GridModel *>(this)->ownProvider();
}

bool GridModel::ensureTotals()
{
    if (!isActive() || isBusy())
        return false;
    if (!m_totals && !m_totalsFailed) {
        beforeSummaries();
        m_totals = summaryProvider()->totals(m_footerItems);
        m_totalsFailed = !m_totals;
    }
    return m_totals.has_value();
}

QList<SummaryValue> GridModel::footerValues()
{
    if (!ensureTotals())
        return QList<SummaryValue>(m_footerItems.size());
    return m_totals->values;
}

qint64 GridModel::recordCount()
{
    return ensureTotals() ? m_totals->rowCount : 0;
}

void GridModel::invalidateSummaries()
{
    m_totals.reset();
    m_totalsFailed = false;
    emit summariesChanged();
}

void GridModel::setSortKeys(const QList<SortKey> &keys)
{
    if (keys == m_sortKeys)
        return;
    m_sortKeys = keys;
    m_orderChanging = true;
    rebuild();
    m_orderChanging = false;
}

void GridModel::setGroupField(const QString &field)
{
    if (field == m_groupField)
        return;
    m_groupField = field;
    m_orderChanging = true;
    rebuild();
    m_orderChanging = false;
}

Qt::SortOrder GridModel::groupOrder() const
{
    for (const SortKey &key : m_sortKeys) {
        if (key.field.compare(m_groupField, Qt::CaseInsensitive) == 0)
            return key.order;
    }
    return Qt::AscendingOrder;
}

bool GridModel::loadGroups(QList<Group> &groups)
{
    groups.clear();
    beforeSummaries();
    const auto list = summaryProvider()->groups(m_groupField, groupOrder(), m_groupItems);
    if (!list)
        return false;
    for (const GroupSummary &summary : *list)
        groups.append(Group{summary, {}});
    return true;
}

bool GridModel::isGroupRow(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && isGrouped() && index.internalId() == 0;
}

const GroupSummary *GridModel::groupAt(const QModelIndex &index) const
{
    if (!isGroupRow(index) || index.row() >= m_groups.size())
        return nullptr;
    return &m_groups.at(index.row()).summary;
}

int GridModel::recordId(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || isGroupRow(index))
        return -1;
    if (!isGrouped())
        return index.row() < m_flat.size() ? m_flat.at(index.row()) : -1;
    const int g = int(index.internalId()) - 1;
    if (g < 0 || g >= m_groups.size() || index.row() >= m_groups.at(g).records.size())
        return -1;
    return m_groups.at(g).records.at(index.row());
}

QModelIndex GridModel::indexOfRecord(int record) const
{
    if (record < 0)
        return {};
    if (!isGrouped()) {
        const int row = m_flat.indexOf(record);
        return row < 0 ? QModelIndex() : index(row, 0);
    }
    for (int g = 0; g < m_groups.size(); ++g) {
        const int row = m_groups.at(g).records.indexOf(record);
        if (row >= 0)
            return createIndex(row, 0, quintptr(g + 1));
    }
    return {};
}

QVariant GridModel::value(const QModelIndex &index, const QString &field) const
{
    const int record = recordId(index);
    const int f = fieldIndex(field);
    return record < 0 || f < 0 ? QVariant() : storedValue(record, f);
}

GridRecord GridModel::record(const QModelIndex &index) const
{
    const int record = recordId(index);
    if (record < 0)
        return {};
    const QStringList fields = fieldNames();
    QVariantList values;
    values.reserve(fields.size());
    for (int f = 0; f < fields.size(); ++f)
        values << storedValue(record, f);
    return GridRecord(fields, values);
}

QString GridModel::displayText(const QModelIndex &index, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumn &c = m_columns.at(column);
    return FormatValue(value(index, c.field), c.format);
}

QModelIndex GridModel::locate(const QString &field, const QVariant &value, int rowLimit)
{
    const int f = fieldIndex(field);
    if (f < 0)
        return {};
    const auto within = [rowLimit](qsizetype row) { return rowLimit < 0 || row < rowLimit; };
    if (!isGrouped()) {
        int row = 0;
        for (;;) {
            for (; row < m_flat.size() && within(row); ++row) {
                if (gridvalues::compare(storedValue(m_flat.at(row), f), value, formatOf(field)) == 0)
                    return index(row, 0);
            }
            if (!canFetch(-1) || !within(m_flat.size()))
                return {};
            fetch(-1);
        }
    }
    for (int g = 0; g < m_groups.size(); ++g) {
        int row = 0;
        for (;;) {
            const QList<int> &records = m_groups.at(g).records;
            for (; row < records.size() && within(row); ++row) {
                if (gridvalues::compare(storedValue(records.at(row), f), value, formatOf(field)) == 0)
                    return createIndex(row, 0, quintptr(g + 1));
            }
            if (!canFetch(g) || !within(m_groups.at(g).records.size()))
                break;
            fetch(g);
        }
    }
    return {};
}

// ---- QAbstractItemModel ----

QModelIndex GridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= m_columns.size())
        return {};
    if (!parent.isValid()) {
        const int count = isGrouped() ? m_groups.size() : m_flat.size();
        return row < count ? createIndex(row, column, quintptr(0)) : QModelIndex();
    }
    if (!isGroupRow(parent) || parent.row() >= m_groups.size())
        return {};
    if (row >= m_groups.at(parent.row()).records.size())
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex GridModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId()) - 1, 0, quintptr(0));
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return isGrouped() ? m_groups.size() : m_flat.size();
    if (parent.column() != 0 || !isGroupRow(parent) || parent.row() >= m_groups.size())
        return 0;
    return m_groups.at(parent.row()).records.size();
}

int GridModel::columnCount(const QModelIndex &) const
{
    return m_columns.size();
}

bool GridModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return rowCount(parent) > 0;
    if (parent.column() != 0 || !isGroupRow(parent) || parent.row() >= m_groups.size())
        return false;
    return m_groups.at(parent.row()).summary.rowCount > 0;
}

QString GridModel::groupLabel(const Group &group) const
{
    const int column = columnOf(m_groupField);
    const QString caption = column >= 0 && !m_columns.at(column).caption.isEmpty() ? m_columns.at(column).caption
                                                                                  : m_groupField;
    const QString format = column >= 0 ? m_columns.at(column).format : QString();
    QString label = caption + QStringLiteral(": ") + FormatValue(group.summary.value, format);
    const bool countShown = std::any_of(m_groupItems.cbegin(), m_groupItems.cend(),
                                        [](const SummaryItem &i) { return i.kind == SummaryKind::Count; });
    if (!countShown)
        label += QStringLiteral(" (%1)").arg(group.summary.rowCount);
    return label;
}

QString GridModel::groupCellText(const Group &group, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    QStringList texts;
    for (int i = 0; i < m_groupItems.size() && i < group.summary.values.size(); ++i) {
        const SummaryItem &item = m_groupItems.at(i);
        if (item.shownUnder().compare(m_columns.at(column).field, Qt::CaseInsensitive) == 0)
            texts << gridvalues::displaySummary(group.summary.values.at(i), item.format);
    }
    return texts.join(QLatin1Char(' '));
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const GridColumn &column = m_columns.at(index.column());
    if (isGroupRow(index)) {
        if (index.row() >= m_groups.size())
            return {};
        const Group &group = m_groups.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return groupCellText(group, index.column());
        case Qt::ToolTipRole: {
            // A group total too wide for its column is painted as a mark: whole on hover.
            const QString text = groupCellText(group, index.column());
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        case GroupLabelRole:
            return groupLabel(group);
        case IsGroupRole:
            return true;
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment((column.alignment ? column.alignment : Qt::AlignRight) & Qt::AlignHorizontal_Mask)
                                       | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index, index.column());
    case RawValueRole:
        return value(index, column.field);
    case IsGroupRole:
        return false;
    case Qt::TextAlignmentRole: {
        Qt::Alignment h = column.alignment & Qt::AlignHorizontal_Mask;
        if (!h) {
            const bool numberMask = !column.format.isEmpty() && !gridvalues::isDateFormat(column.format);
            h = numberMask || gridvalues::isNumber(value(index, column.field)) ? Qt::AlignRight : Qt::AlignLeft;
        }
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).caption;
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!isGroupRow(index))
        f |= Qt::ItemNeverHasChildren;
    return f;
}

bool GridModel::canFetchRows(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return !isGrouped() && canFetch(-1);
    if (!isGroupRow(parent) || parent.row() >= m_groups.size())
        return false;
    return canFetch(parent.row());
}

void GridModel::fetchRows(const QModelIndex &parent)
{
    if (!parent.isValid()) {
        if (!isGrouped())
            fetch(-1);
        return;
    }
    if (isGroupRow(parent) && parent.row() < m_groups.size())
        fetch(parent.row());
}

QString GridModel::singleKeyField(const QString &order)
{
    static const QRegularExpression column(QStringLiteral("^\\s*(?:\\w+\\.)?(\\w+)(?:\\s+ASC)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = column.match(order);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace frota::ui

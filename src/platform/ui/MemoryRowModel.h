#pragma once
// Unbound rows held in memory: the owner appends, changes and removes records; the grid sorts
// and groups them in memory and computes the summaries from them.
//
// A record id is the record's position in the order of appending; removing a record moves the
// ids of the later records down by one.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/GridModel.h"

namespace frota::ui {

class MemoryRowModel : public GridModel {
    Q_OBJECT
public:
    explicit MemoryRowModel(const QStringList &fields, QObject *parent = nullptr);
    ~MemoryRowModel() override;

    QStringList fieldNames() const override { return m_fields; }
    int size() const { return int(m_records.size()); }

    // Appends a record (values in field order; missing ones are empty) and returns its id.
    // Unsorted and ungrouped lists show it as the last row.
    int appendRecord(const QVariantList &values = {});
    // Appends a record from field names and values.
    int appendRecord(const QList<std::pair<QString, QVariant>> &values);
    void setValue(int record, const QString &field, const QVariant &value);
    QVariant value(int record, const QString &field) const;
    using GridModel::value;
    void removeRecord(int record);
    void clear();

protected:
    QVariant storedValue(int record, int field) const override;
    void rebuild() override;
    SummaryProvider *ownProvider() override;
    bool keepsRecordIds() const override { return true; }

private:
    class Provider;
    friend class Provider;

    void rebuildWith(const std::function<void()> &change);
    QList<int> sortedIds() const;
    bool lessThan(int a, int b) const;
    bool affectsOrder(const QString &field) const;

    QStringList m_fields;
    std::vector<QVariantList> m_records;
    std::unique_ptr<Provider> m_provider;
};

} // namespace frota::ui

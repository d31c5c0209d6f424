#include "platform/db/MemoryDataSet.h"

namespace frota::db {

MemoryDataSet::MemoryDataSet(Connection *connection)
{
    if (connection)
        bindConnection(connection);
}

void MemoryDataSet::load(const QStringList &columns, std::vector<QVariantList> rows)
{
    attach(std::make_unique<MemoryRows>(columns, std::move(rows)));
}

void MemoryDataSet::loadFrom(DataSet &source)
{
    const QStringList columns = source.fieldNames();
    std::vector<QVariantList> rows;
    if (source.active()) {
        for (; !source.eof(); source.next())
            rows.push_back(source.currentRow());
    }
    load(columns, std::move(rows));
}

} // namespace frota::db

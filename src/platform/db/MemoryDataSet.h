#pragma once
// A data set whose rows are given by code: the answer of a procedure copied from another data
// set, or rows computed in C++ (amounts added up exactly, texts composed). Read like any other
// data set; bound to a connection, it closes when that connection is set disconnected, as the
// data sets that run on it do.

#include <memory>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "platform/db/DataSet.h"

namespace frota::db {

class Connection;

class MemoryDataSet : public DataSet {
public:
    explicit MemoryDataSet(Connection *connection = nullptr);

    // Replaces the answer with these rows (one value per column) and moves to the first row.
    void load(const QStringList &columns, std::vector<QVariantList> rows);
    // The rows of `source` from its current row to its end (which leaves it at its end).
    void loadFrom(DataSet &source);
    // An answer without rows that still knows its columns.
    void loadEmpty(const QStringList &columns) { load(columns, {}); }
};

} // namespace frota::db

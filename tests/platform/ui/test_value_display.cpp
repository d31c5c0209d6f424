// One value, one mask, one text: a grid cell and a report field show a value alike. Every case
// goes through the grid's display (a cell of a memory list in a DataGrid) and through a report's
// layout (a data field of a laid-out document), with the same value and mask.
#include <gtest/gtest.h>
#include <QDate>
#include <QDateTime>
#include <QVariant>

#include "core/Currency.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MemoryRowModel.h"
#include "support/QtApp.h"

using namespace frota;

namespace {

struct DisplayCase {
    const char *what;
    QVariant value;
    QString mask;
    QString expected;
};

QVariant money(const char *text)
{
    return QVariant::fromValue(Currency::parse(QString::fromLatin1(text)).value());
}

const QDate kDate(2024, 1, 5);
const QDateTime kMorning(kDate, QTime(10, 20, 30));
const QDateTime kMidnight(kDate, QTime(0, 0));

const std::vector<DisplayCase> &cases()
{
    static const std::vector<DisplayCase> all = {
        {"null", QVariant(), "#,##0.00", ""},
        {"null text column", QVariant(QMetaType::fromType<QString>()), "", ""},
        // Amounts held as Currency, with and without a mask.
        {"Currency, no mask", money("1234.5"), "", "1234,5"},
        {"Currency, money mask", money("1234.5"), "#,##0.00", "1.234,50"},
        {"negative Currency", money("-0.25"), "", "-0,25"},
        {"Currency under a negative section", money("-5"), "#,##0.00;(#,##0.00)", "(5,00)"},
        {"Currency rounded to zero", money("-0.001"), "#,##0.00", "0,00"},
        // Other numbers, and texts that read as numbers (decimal columns arrive as text).
        {"integer, no mask", qlonglong(1234), "", "1234"},
        {"integer, money mask", qlonglong(1234), "#,##0.00", "1.234,00"},
        {"int, zero-padded", 5, "0#", "05"},
        {"double, no mask", 0.1, "", "0,1"},
        {"double, three decimals", 0.1, "#,##0.000", "0,100"},
        {"decimal text, mask", QString("1234.5"), "#,##0.00", "1.234,50"},
        {"decimal text, no mask", QString("1234.5"), "", "1234.5"},
        {"text under a number mask", QString("abc"), "#,##0.00", "abc"},
        {"mask with text", qlonglong(1500), "#,#0.0 km", "1.500,0 km"},
        {"double beyond the range, mask", 1e20, "#,##0.00", "1e+20"},
        {"double beyond the range, no mask", 1e20, "", "1e+20"},
        // Dates and date-times; ISO and Brazilian texts under a date mask.
        {"date, no mask", kDate, "", "05/01/2024"},
        {"date, compact", kDate, "YYYYMMDD", "20240105"},
        {"date-time, no mask", kMorning, "", "05/01/2024 10:20:30"},
        {"midnight, no mask", kMidnight, "", "05/01/2024"},
        {"date-time, date and time mask", kMorning, "DD/MM/YYYY hh:nn:ss", "05/01/2024 10:20:30"},
        {"date-time, time-only mask", kMorning, "hh:nn", "10:20"},
        {"ISO text, time-only mask", QString("2024-01-05 10:20:00"), "hh:nn", "10:20"},
        {"ISO text, date mask", QString("2024-01-05T10:20:00"), "DD/MM/YYYY", "05/01/2024"},
        {"Brazilian text, date mask", QString("05/01/2024"), "YYYY-MM-DD", "2024-01-05"},
        {"text under a date mask", QString("sem data"), "DD/MM/YYYY", "sem data"},
        {"ISO text, no mask", QString("2024-01-05"), "", "2024-01-05"},
        {"date under a number mask", kDate, "#,##0.00", "05/01/2024"},
        // Booleans one way, whatever the mask.
        {"true", true, "", "True"},
        {"false", false, "", "False"},
        {"true under a number mask", true, "#,##0.00", "True"},
        // Texts as they are.
        {"text", QString("GASOLINA"), "", "GASOLINA"},
    };
    return all;
}

// The text of the grid cell showing `value` under `mask`.
QString gridText(const QVariant &value, const QString &mask)
{
    ui::DataGrid grid;
    grid.setColumns({{"V", "Valor", 120, {}, mask}});
    auto *rows = new ui::MemoryRowModel({"V"}, &grid);
    grid.setModel(rows);
    rows->appendRecord({value});
    return rows->data(rows->index(0, 0), Qt::DisplayRole).toString();
}

// The text of the report field printing `value` under `mask`.
QString reportText(const QVariant &value, const QString &mask)
{
    QString error;
    auto rep = report::Report::fromJson(R"({"name":"v","dataPipeline":"P","detail":{"height":5,"components":[
        {"type":"dbText","name":"V","field":"V","left":0,"width":60,"height":4}]}})",
                                        &error);
    if (!rep) {
        ADD_FAILURE() << qPrintable(error);
        return {};
    }
    rep->component("V")->format = mask;
    auto pipe = std::make_shared<report::MemoryPipeline>("P", QStringList{"V"});
    pipe->addRow({value});
    rep->addPipeline(pipe);
    QStringList texts;
    for (const report::Page &p : rep->layout().pages)
        for (const report::LaidItem &i : p.items)
            if (i.kind == report::ItemKind::Text)
                texts << i.text;
    EXPECT_LE(texts.size(), 1);
    return texts.value(0);
}

} // namespace

TEST(ValueDisplay, GridCellsAndReportFieldsShowTheSameText)
{
    frota::test::qtApp();
    for (const DisplayCase &c : cases()) {
        const std::string expected = c.expected.toStdString();
        EXPECT_EQ(gridText(c.value, c.mask).toStdString(), expected) << "grid: " << c.what;
        EXPECT_EQ(reportText(c.value, c.mask).toStdString(), expected) << "report: " << c.what;
    }
}

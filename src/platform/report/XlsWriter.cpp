#include "platform/report/XlsWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <QDate>
#include <QHash>

#include "core/Currency.h"
#include "platform/report/DataPipeline.h"

namespace frota::report {

namespace {

// --- little-endian buffer ------------------------------------------------------------------

void u8(QByteArray &b, quint8 v) { b.append(static_cast<char>(v)); }
void u16(QByteArray &b, quint16 v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}
void u32(QByteArray &b, quint32 v)
{
    u16(b, static_cast<quint16>(v & 0xFFFF));
    u16(b, static_cast<quint16>(v >> 16));
}
void f64(QByteArray &b, double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    u32(b, static_cast<quint32>(bits & 0xFFFFFFFFu));
    u32(b, static_cast<quint32>(bits >> 32));
}
void put32(QByteArray &b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void utf16(QByteArray &b, const QString &s)
{
    for (QChar c : s)
        u16(b, c.unicode());
}

void record(QByteArray &out, quint16 type, const QByteArray &data)
{
    u16(out, type);
    u16(out, static_cast<quint16>(data.size()));
    out += data;
}

// --- the report's lines as rows of cells ---------------------------------------------------

struct Cell {
    int col;
    QVariant value;
    QString format;
    int font;
    Align align;
};

struct Row {
    std::vector<Cell> cells;
};

struct Sheet {
    std::vector<Row> rows;
    std::vector<double> colWidthMm;
};

bool exported(const Document &doc, const LaidItem &item, int firstHeader)
{
    if (item.kind != ItemKind::Text || item.band < 0)
        return false;
    const PrintedBand &b = doc.bands[static_cast<size_t>(item.band)];
    if (b.kind == BandKind::PageFooter || b.repeated)   // a title again on a later page: once is enough
        return false;
    if (b.kind == BandKind::PageHeader && item.band != firstHeader)
        return false;
    return true;
}

// A text cell holds the value whole, without the line breaks the page's layout made in it (a
// filter on the text finds it). What the page shows in its place is kept where the page does not
// show that value whole (a text cut to its box, or the part of one that goes on over pages),
// its lines joined by blanks.
QString cellText(const QString &value, const QString &shown)
{
    const auto sameCharacters = [](const QString &a, const QString &b) {
        qsizetype i = 0, j = 0;
        for (;;) {
            while (i < a.size() && a.at(i).isSpace())
                ++i;
            while (j < b.size() && b.at(j).isSpace())
                ++j;
            if (i == a.size() || j == b.size())
                return i == a.size() && j == b.size();
            if (a.at(i++) != b.at(j++))
                return false;
        }
    };
    if (value == shown || sameCharacters(value, shown))
        return value;
    return QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

Sheet buildSheet(const Document &doc)
{
    // The page header of the first page, once; the headings of the continuation pages never.
    int firstHeader = -1;
    if (!doc.pages.empty())
        for (const LaidItem &item : doc.pages.front().items)
            if (item.kind == ItemKind::Text && item.band >= 0
                && doc.bands[static_cast<size_t>(item.band)].kind == BandKind::PageHeader) {
                firstHeader = item.band;
                break;
            }

    // Columns: the left edges of the exported texts, those within 1.5 mm of each other merged.
    std::vector<double> lefts;
    for (const Page &p : doc.pages)
        for (const LaidItem &item : p.items)
            if (exported(doc, item, firstHeader))
                lefts.push_back(std::round(item.rect.left() * 10) / 10);
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    std::vector<double> starts;
    for (double l : lefts)
        if (starts.empty() || l - starts.back() > 1.5)
            starts.push_back(l);
    auto columnOf = [&](double left) {
        const double l = std::round(left * 10) / 10;
        auto it = std::upper_bound(starts.begin(), starts.end(), l + 1e-6);
        int c = static_cast<int>(it - starts.begin()) - 1;
        return std::clamp(c, 0, 255);
    };

    Sheet sheet;
    std::vector<double> rightMost(std::min<size_t>(std::max<size_t>(starts.size(), 1), 256), 0);

    // Items of one printed band are consecutive on a page; a band's texts form rows by their tops.
    for (const Page &p : doc.pages) {
        size_t i = 0;
        const auto &items = p.items;
        while (i < items.size()) {
            if (!exported(doc, items[i], firstHeader)) {
                ++i;
                continue;
            }
            const int band = items[i].band;
            std::vector<const LaidItem *> bandItems;
            size_t j = i;
            while (j < items.size() && items[j].band == band) {
                if (exported(doc, items[j], firstHeader))
                    bandItems.push_back(&items[j]);
                ++j;
            }
            std::stable_sort(bandItems.begin(), bandItems.end(), [](const LaidItem *a, const LaidItem *b) {
                return a->rect.top() < b->rect.top();
            });
            size_t k = 0;
            while (k < bandItems.size()) {
                const double top = bandItems[k]->rect.top();
                size_t e = k;
                while (e < bandItems.size() && bandItems[e]->rect.top() - top < 1.0)
                    ++e;
                Row row;
                for (size_t m = k; m < e; ++m) {
                    const LaidItem &it = *bandItems[m];
                    const int col = columnOf(it.rect.left());
                    if (static_cast<size_t>(col) < rightMost.size())
                        rightMost[static_cast<size_t>(col)] =
                            std::max(rightMost[static_cast<size_t>(col)], it.rect.right());
                    QVariant v = it.cell.isValid() ? it.cell : QVariant(it.text);
                    if (v.metaType().id() == QMetaType::QString)
                        v = cellText(v.toString(), it.text);
                    auto same = std::find_if(row.cells.begin(), row.cells.end(), [col](const Cell &c) { return c.col == col; });
                    if (same != row.cells.end()) {
                        // Two texts in one column of a line: kept together as text.
                        same->value = same->value.toString() + QLatin1Char(' ') + v.toString();
                        same->format.clear();
                        continue;
                    }
                    row.cells.push_back(Cell{col, v, it.cellFormat, it.font, it.align});
                }
                std::sort(row.cells.begin(), row.cells.end(), [](const Cell &a, const Cell &b) { return a.col < b.col; });
                sheet.rows.push_back(std::move(row));
                k = e;
            }
            i = j;
        }
    }
    for (size_t c = 0; c < starts.size() && c < 256; ++c) {
        double w = (c + 1 < starts.size()) ? starts[c + 1] - starts[c] : rightMost[c] - starts[c];
        sheet.colWidthMm.push_back(std::max(w, 8.0));
    }
    return sheet;
}

// --- BIFF8 -------------------------------------------------------------------------------------

constexpr int kMaxRecord = 8224;
constexpr int kRowsPerSheet = 65536;

QByteArray bof(quint16 type)
{
    QByteArray d;
    u16(d, 0x0600);
    u16(d, type);
    u16(d, 0x0DBB);
    u16(d, 0x07CC);
    u32(d, 0);
    u32(d, 0x06);
    return d;
}

// A text with its length (one byte for the short form, two for the long one), the option
// byte (UTF-16 characters) and the characters.
QByteArray unicodeText(const QString &s, bool longForm)
{
    QByteArray d;
    if (longForm)
        u16(d, static_cast<quint16>(s.size()));
    else
        u8(d, static_cast<quint8>(s.size()));
    u8(d, 0x01);
    utf16(d, s);
    return d;
}

QByteArray fontRecord(const QString &family, double size, bool bold, bool italic, bool underline)
{
    QByteArray d;
    u16(d, static_cast<quint16>(std::lround(size * 20)));
    u16(d, italic ? 0x0002 : 0);
    u16(d, 0x7FFF);
    u16(d, bold ? 700 : 400);
    u16(d, 0);
    u8(d, underline ? 1 : 0);
    u8(d, 0);
    u8(d, 0);
    u8(d, 0);
    d += unicodeText(family.left(255), false);
    return d;
}

QByteArray xfRecord(quint16 font, quint16 format, bool style, quint8 horizontal)
{
    QByteArray d;
    u16(d, font);
    u16(d, format);
    u16(d, style ? 0xFFF5 : 0x0001);
    u8(d, static_cast<quint8>(horizontal | 0x20));  // vertical alignment: bottom
    u8(d, 0);
    u8(d, 0);
    u8(d, style ? 0x00 : 0xF8);
    u32(d, 0);
    u32(d, 0);
    u16(d, 0x20C0);
    return d;
}

QString sheetName(const QString &title, int index)
{
    QString name = title.isEmpty() ? QStringLiteral("Relatorio") : title;
    for (QChar bad : QStringLiteral("[]:*?/\\"))
        name.replace(bad, QLatin1Char(' '));
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Relatorio");
    if (index > 0) {
        const QString suffix = QStringLiteral(" (%1)").arg(index + 1);
        name = name.left(31 - suffix.size()) + suffix;
    }
    return name.left(31);
}

double excelSerial(const QDateTime &dt)
{
    static const QDate base(1899, 12, 30);
    return static_cast<double>(base.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

QByteArray writeXls(const Document &doc)
{
    const Sheet all = buildSheet(doc);

    // Fonts: four defaults (index 4 does not exist in the format), then the report's fonts.
    QByteArray fonts;
    for (int i = 0; i < 4; ++i)
        record(fonts, 0x0031, fontRecord(QStringLiteral("Arial"), 10, false, false, false));
    for (const FontSpec &f : doc.fonts)
        record(fonts, 0x0031, fontRecord(f.family, f.size, f.bold, f.italic, f.underline));
    auto xlsFont = [](int docFont) { return static_cast<quint16>(docFont + 5); };

    // Number formats and cell styles, made as the cells need them.
    std::map<QString, quint16> formats;
    QByteArray formatRecords;
    auto formatIndex = [&](const QString &f) -> quint16 {
        if (f.isEmpty())
            return 0;
        auto it = formats.find(f);
        if (it != formats.end())
            return it->second;
        const quint16 idx = static_cast<quint16>(164 + formats.size());
        formats.emplace(f, idx);
        QByteArray d;
        u16(d, idx);
        d += unicodeText(f, true);
        record(formatRecords, 0x041E, d);
        return idx;
    };
    std::map<std::tuple<int, quint16, int>, quint16> xfs;
    QByteArray xfRecords;
    for (int i = 0; i < 15; ++i)
        record(xfRecords, 0x00E0, xfRecord(0, 0, true, 0));
    record(xfRecords, 0x00E0, xfRecord(0, 0, false, 0));
    auto xfIndex = [&](int font, const QString &format, Align align) -> quint16 {
        const quint16 fmt = formatIndex(format);
        const int h = align == Align::Right ? 3 : align == Align::Center ? 2 : 0;
        const auto key = std::make_tuple(font, fmt, h);
        auto it = xfs.find(key);
        if (it != xfs.end())
            return it->second;
        const quint16 idx = static_cast<quint16>(16 + xfs.size());
        xfs.emplace(key, idx);
        record(xfRecords, 0x00E0, xfRecord(xlsFont(font), fmt, false, static_cast<quint8>(h)));
        return idx;
    };

    // Shared strings and the sheets' cell records.
    QHash<QString, quint32> sstIndex;
    QStringList sstStrings;
    quint32 sstTotal = 0;
    const int sheetCount = std::max(1, static_cast<int>((all.rows.size() + kRowsPerSheet - 1) / kRowsPerSheet));
    std::vector<QByteArray> sheets(static_cast<size_t>(sheetCount));
    for (int s = 0; s < sheetCount; ++s) {
        const size_t first = static_cast<size_t>(s) * kRowsPerSheet;
        const size_t last = std::min(all.rows.size(), first + kRowsPerSheet);
        QByteArray cells;
        int maxCol = 0;
        for (size_t r = first; r < last; ++r) {
            const quint16 rw = static_cast<quint16>(r - first);
            for (const Cell &c : all.rows[r].cells) {
                maxCol = std::max(maxCol, c.col + 1);
                const QVariant &v = c.value;
                QByteArray d;
                u16(d, rw);
                u16(d, static_cast<quint16>(c.col));
                const int type = v.metaType().id();
                if (v.metaType() == QMetaType::fromType<Currency>() || type == QMetaType::LongLong
                    || type == QMetaType::Int || type == QMetaType::Double) {
                    const double num = v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>().toDouble()
                                                                                        : v.toDouble();
                    u16(d, xfIndex(c.font, c.format, c.align));
                    f64(d, num);
                    record(cells, 0x0203, d);
                } else if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
                    const QDateTime dt = type == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
                    u16(d, xfIndex(c.font, c.format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : c.format, c.align));
                    f64(d, excelSerial(dt));
                    record(cells, 0x0203, d);
                } else {
                    QString text = v.toString().left(32767);
                    if (text.isEmpty())
                        continue;
                    auto it = sstIndex.constFind(text);
                    quint32 idx;
                    if (it == sstIndex.constEnd()) {
                        idx = static_cast<quint32>(sstStrings.size());
                        sstIndex.insert(text, idx);
                        sstStrings << text;
                    } else {
                        idx = *it;
                    }
                    ++sstTotal;
                    u16(d, xfIndex(c.font, QString(), c.align));
                    u32(d, idx);
                    record(cells, 0x00FD, d);
                }
            }
        }
        QByteArray &sh = sheets[static_cast<size_t>(s)];
        record(sh, 0x0809, bof(0x0010));
        {
            QByteArray d;
            u32(d, 0);
            u32(d, static_cast<quint32>(last - first));
            u16(d, 0);
            u16(d, static_cast<quint16>(maxCol));
            u16(d, 0);
            record(sh, 0x0200, d);
        }
        for (size_t c = 0; c < all.colWidthMm.size(); ++c) {
            QByteArray d;
            u16(d, static_cast<quint16>(c));
            u16(d, static_cast<quint16>(c));
            u16(d, static_cast<quint16>(std::clamp(all.colWidthMm[c] / 1.9 * 256, 512.0, 65000.0)));
            u16(d, 15);
            u16(d, 0);
            u16(d, 0);
            record(sh, 0x007D, d);
        }
        {
            QByteArray d;
            u16(d, s == 0 ? 0x06B6 : 0x00B6);
            u16(d, 0);
            u16(d, 0);
            u32(d, 64);
            u16(d, 0);
            u16(d, 0);
            u32(d, 0);
            record(sh, 0x023E, d);
        }
        sh += cells;
        record(sh, 0x000A, QByteArray());
    }

    // Globals: everything before the sheets; the sheets' offsets are patched in afterwards.
    QByteArray g;
    record(g, 0x0809, bof(0x0005));
    {
        QByteArray d;
        u16(d, 1200);  // UTF-16 texts
        record(g, 0x0042, d);
    }
    {
        QByteArray d;
        u16(d, 0x0168);
        u16(d, 0x001E);
        u16(d, 0x3A00);
        u16(d, 0x2200);
        u16(d, 0x0038);
        u16(d, 0);
        u16(d, 0);
        u16(d, 1);
        u16(d, 0x0258);
        record(g, 0x003D, d);
    }
    {
        QByteArray d;
        u16(d, 0);  // dates counted from 1900
        record(g, 0x0022, d);
    }
    g += fonts;
    g += formatRecords;
    g += xfRecords;
    {
        QByteArray d;
        u16(d, 0x8000);
        u8(d, 0);
        u8(d, 0xFF);
        record(g, 0x0293, d);
    }
    std::vector<qsizetype> sheetOffsetAt;
    for (int s = 0; s < sheetCount; ++s) {
        QByteArray d;
        u32(d, 0);
        u8(d, 0);
        u8(d, 0);
        d += unicodeText(sheetName(doc.title, s), false);
        sheetOffsetAt.push_back(g.size() + 4);
        record(g, 0x0085, d);
    }

    // Shared string table, split into CONTINUE records; EXTSST points into it every few strings.
    {
        const int perBucket = std::max(8, static_cast<int>(sstStrings.size() / 128 + 1));
        std::vector<std::pair<quint32, quint16>> buckets;
        QByteArray data;
        u32(data, sstTotal);
        u32(data, static_cast<quint32>(sstStrings.size()));
        bool firstRecord = true;
        auto flush = [&] {
            record(g, firstRecord ? 0x00FC : 0x003C, data);
            data.clear();
            firstRecord = false;
        };
        for (int i = 0; i < sstStrings.size(); ++i) {
            const QString &s = sstStrings.at(i);
            if (data.size() + 5 > kMaxRecord)
                flush();
            if (i % perBucket == 0)
                buckets.emplace_back(static_cast<quint32>(g.size() + 4 + data.size()),
                                     static_cast<quint16>(4 + data.size()));
            u16(data, static_cast<quint16>(s.size()));
            u8(data, 0x01);
            qsizetype pos = 0;
            while (pos < s.size()) {
                const qsizetype room = (kMaxRecord - data.size()) / 2;
                if (room <= 0) {
                    flush();
                    u8(data, 0x01);  // the rest of a split string repeats its option byte
                    continue;
                }
                const qsizetype n = std::min(room, s.size() - pos);
                utf16(data, s.mid(pos, n));
                pos += n;
            }
        }
        flush();
        QByteArray ext;
        u16(ext, static_cast<quint16>(perBucket));
        for (const auto &[ib, cb] : buckets) {
            u32(ext, ib);
            u16(ext, cb);
            u16(ext, 0);
        }
        record(g, 0x00FF, ext);
    }
    record(g, 0x000A, QByteArray());

    QByteArray stream = g;
    for (int s = 0; s < sheetCount; ++s) {
        put32(stream, sheetOffsetAt[static_cast<size_t>(s)], static_cast<quint32>(stream.size()));
        stream += sheets[static_cast<size_t>(s)];
    }
    return compoundFileWithWorkbook(stream);
}

QByteArray compoundFileWithWorkbook(const QByteArray &workbookIn)
{
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFat = 0xFFFFFFFD, kDif = 0xFFFFFFFC;
    constexpr int kSector = 512;

    // Streams under 4096 bytes would go to the mini stream; padding keeps it in plain sectors.
    QByteArray workbook = workbookIn;
    if (workbook.size() < 4096)
        workbook.append(QByteArray(4096 - workbook.size(), '\0'));
    const quint32 dataSectors = static_cast<quint32>((workbook.size() + kSector - 1) / kSector);

    quint32 fatSectors = 1, difSectors = 0;
    for (;;) {
        const quint32 total = dataSectors + 1 + fatSectors + difSectors;
        const quint32 needFat = (total + 127) / 128;
        const quint32 needDif = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSectors && needDif == difSectors)
            break;
        fatSectors = needFat;
        difSectors = needDif;
    }
    const quint32 dirSector = dataSectors;
    const quint32 fatStart = dataSectors + 1;
    const quint32 difStart = fatStart + fatSectors;
    const quint32 totalSectors = difStart + difSectors;

    std::vector<quint32> fat(static_cast<size_t>(fatSectors) * 128, kFree);
    for (quint32 i = 0; i < dataSectors; ++i)
        fat[i] = (i + 1 < dataSectors) ? i + 1 : kEnd;
    fat[dirSector] = kEnd;
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[fatStart + i] = kFat;
    for (quint32 i = 0; i < difSectors; ++i)
        fat[difStart + i] = kDif;

    QByteArray out;
    out.reserve(static_cast<qsizetype>(totalSectors + 1) * kSector);
    // Header.
    const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    out.append(reinterpret_cast<const char *>(sig), 8);
    out.append(QByteArray(16, '\0'));
    u16(out, 0x003E);
    u16(out, 0x0003);
    u16(out, 0xFFFE);
    u16(out, 9);
    u16(out, 6);
    out.append(QByteArray(6, '\0'));
    u32(out, 0);
    u32(out, fatSectors);
    u32(out, dirSector);
    u32(out, 0);
    u32(out, 4096);
    u32(out, kEnd);
    u32(out, 0);
    u32(out, difSectors ? difStart : kEnd);
    u32(out, difSectors);
    for (quint32 i = 0; i < 109; ++i)
        u32(out, i < fatSectors ? fatStart + i : kFree);

    // Data sectors.
    out += workbook;
    if (workbook.size() % kSector)
        out.append(QByteArray(kSector - workbook.size() % kSector, '\0'));

    // Directory: the root and the workbook stream.
    auto entry = [&](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        QByteArray n;
        utf16(n, name);
        if (!name.isEmpty())
            u16(n, 0);
        e += n;
        e.append(QByteArray(64 - n.size(), '\0'));
        u16(e, static_cast<quint16>(n.size()));
        u8(e, type);
        u8(e, 1);
        u32(e, kFree);
        u32(e, kFree);
        u32(e, child);
        e.append(QByteArray(16 + 4 + 8 + 8, '\0'));
        u32(e, start);
        u32(e, size);
        u32(e, 0);
        out += e;
    };
    entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    entry(QStringLiteral("Workbook"), 2, kFree, 0, static_cast<quint32>(workbook.size()));
    entry(QString(), 0, kFree, 0, 0);
    entry(QString(), 0, kFree, 0, 0);

    // FAT.
    for (quint32 v : fat)
        u32(out, v);
    // DIFAT sectors: the FAT sectors past the header's 109, 127 to a sector, then the next one.
    for (quint32 d = 0; d < difSectors; ++d) {
        for (quint32 k = 0; k < 127; ++k) {
            const quint32 idx = 109 + d * 127 + k;
            u32(out, idx < fatSectors ? fatStart + idx : kFree);
        }
        u32(out, d + 1 < difSectors ? difStart + d + 1 : kEnd);
    }
    return out;
}

} // namespace frota::report

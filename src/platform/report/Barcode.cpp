#include "platform/report/Barcode.h"

#include <memory>
#include <qrencode.h>
#include <zint.h>

namespace frota::report {

namespace {

bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

int ean13CheckDigit(const QString &twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve.at(i).unicode() - '0') * ((i % 2) ? 3 : 1);
    return (10 - sum % 10) % 10;
}

// Checks the data the symbology can carry, with messages a user understands.
bool validate(BarcodeType type, const QString &data, QString *error)
{
    if (data.isEmpty()) {
        *error = QStringLiteral("Código de barras sem conteúdo.");
        return false;
    }
    switch (type) {
    case BarcodeType::Ean13:
        if (!allDigits(data) || (data.size() != 12 && data.size() != 13)) {
            *error = QStringLiteral("EAN-13 inválido \"%1\": são 12 ou 13 dígitos.").arg(data);
            return false;
        }
        if (data.size() == 13 && ean13CheckDigit(data) != data.at(12).unicode() - '0') {
            *error = QStringLiteral("EAN-13 inválido \"%1\": dígito verificador errado (esperado %2).")
                         .arg(data)
                         .arg(ean13CheckDigit(data));
            return false;
        }
        return true;
    case BarcodeType::Interleaved2of5:
        if (!allDigits(data)) {
            *error = QStringLiteral("Código 2 de 5 intercalado inválido \"%1\": só dígitos.").arg(data);
            return false;
        }
        return true;
    case BarcodeType::Code39:
        for (QChar c : data) {
            const ushort u = c.toUpper().unicode();
            if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || QStringLiteral(" -.$/+%").contains(QChar(u)))) {
                *error = QStringLiteral("Código 39 inválido \"%1\": caractere \"%2\" não permitido.").arg(data, c);
                return false;
            }
        }
        return true;
    case BarcodeType::Code128:
        for (QChar c : data)
            if (c.unicode() > 255) {
                *error = QStringLiteral("Código 128 inválido \"%1\": caractere \"%2\" não permitido.").arg(data, c);
                return false;
            }
        return true;
    }
    return true;
}

struct ZintDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

} // namespace

bool isValidEan13(const QString &data)
{
    return data.size() == 13 && allDigits(data) && ean13CheckDigit(data) == data.at(12).unicode() - '0';
}

bool encodeBarcode(BarcodeType type, const QString &data, const QRectF &target, BarcodeImage *out,
                   QString *error)
{
    QString err;
    if (!validate(type, data, &err)) {
        if (error)
            *error = err;
        return false;
    }
    std::unique_ptr<zint_symbol, ZintDeleter> sym(ZBarcode_Create());
    if (!sym) {
        if (error)
            *error = QStringLiteral("Sem memória para o código de barras.");
        return false;
    }
    switch (type) {
    case BarcodeType::Ean13: sym->symbology = BARCODE_EANX; break;
    case BarcodeType::Code128: sym->symbology = BARCODE_CODE128; break;
    case BarcodeType::Code39: sym->symbology = BARCODE_CODE39; break;
    case BarcodeType::Interleaved2of5: sym->symbology = BARCODE_C25INTER; break;
    }
    sym->show_hrt = 0;
    QByteArray bytes;
    if (type == BarcodeType::Code128) {
        sym->input_mode = DATA_MODE;
        bytes = data.toLatin1();
    } else {
        bytes = data.toUpper().toLatin1();
    }
    const int rc = ZBarcode_Encode_and_Buffer_Vector(sym.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                     static_cast<int>(bytes.size()), 0);
    if (rc >= ZINT_ERROR || !sym->vector || sym->vector->width <= 0 || sym->vector->height <= 0) {
        if (error)
            *error = QStringLiteral("Código de barras inválido \"%1\": %2").arg(data, QString::fromUtf8(sym->errtxt));
        return false;
    }
    const double sx = target.width() / sym->vector->width;
    const double sy = target.height() / sym->vector->height;
    out->bars.clear();
    for (zint_vector_rect *r = sym->vector->rectangles; r; r = r->next) {
        if (r->colour != -1 && r->colour != 7)
            continue;
        out->bars.emplace_back(target.left() + r->x * sx, target.top() + r->y * sy, r->width * sx, r->height * sy);
    }
    out->humanText = QString::fromUtf8(reinterpret_cast<const char *>(sym->text));
    if (out->humanText.isEmpty())
        out->humanText = data;
    if (type == BarcodeType::Ean13 && data.size() == 12)
        out->humanText = data + QString::number(ean13CheckDigit(data));
    return true;
}

bool encodeQrCode(const QString &data, char level, const QRectF &target, BarcodeImage *out, QString *error)
{
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("QR code sem conteúdo.");
        return false;
    }
    QRecLevel lv = QR_ECLEVEL_M;
    switch (level) {
    case 'L': lv = QR_ECLEVEL_L; break;
    case 'Q': lv = QR_ECLEVEL_Q; break;
    case 'H': lv = QR_ECLEVEL_H; break;
    default: break;
    }
    const QByteArray utf8 = data.toUtf8();
    QRcode *code = QRcode_encodeData(static_cast<int>(utf8.size()), reinterpret_cast<const unsigned char *>(utf8.constData()), 0, lv);
    if (!code) {
        if (error)
            *error = QStringLiteral("QR code não pôde ser gerado (texto de %1 bytes grande demais?).").arg(utf8.size());
        return false;
    }
    const int w = code->width;
    const double side = std::min(target.width(), target.height());
    const double m = side / w;
    const double x0 = target.left() + (target.width() - side) / 2;
    const double y0 = target.top() + (target.height() - side) / 2;
    out->bars.clear();
    out->humanText.clear();
    for (int y = 0; y < w; ++y) {
        int x = 0;
        while (x < w) {
            if (!(code->data[y * w + x] & 1)) {
                ++x;
                continue;
            }
            int run = x;
            while (run < w && (code->data[y * w + run] & 1))
                ++run;
            out->bars.emplace_back(x0 + x * m, y0 + y * m, (run - x) * m, m);
            x = run;
        }
    }
    QRcode_free(code);
    return true;
}

} // namespace frota::report

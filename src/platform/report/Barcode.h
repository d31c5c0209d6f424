#pragma once
// Barcodes (libzint) and QR codes (libqrencode) as dark rectangles laid into a target box, so
// every output draws them as vectors at full sharpness.

#include <QRectF>
#include <QString>
#include <vector>

#include "platform/report/ReportModel.h"

namespace frota::report {

struct BarcodeImage {
    std::vector<QRectF> bars;   // in the target's coordinates
    QString humanText;          // the readable text (with the check digit where one applies)
};

// True for a text that an EAN-13 barcode carries as it is: exactly 13 digits whose last one is
// the check digit of the first twelve.
bool isValidEan13(const QString &data);

// Encodes data into the bars of the symbology, filling target. False with a Portuguese
// explanation in *error when the data cannot be encoded (a wrong EAN-13 check digit, letters in
// an EAN-13 or Interleaved 2 of 5, an empty text).
bool encodeBarcode(BarcodeType type, const QString &data, const QRectF &target, BarcodeImage *out,
                   QString *error);

// Encodes data as a square QR code centred in target. level is one of 'L', 'M', 'Q', 'H'.
bool encodeQrCode(const QString &data, char level, const QRectF &target, BarcodeImage *out,
                  QString *error);

} // namespace frota::report

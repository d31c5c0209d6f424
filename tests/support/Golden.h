#pragma once
// Golden files: a text or the bytes of a job compared with a file kept beside the tests.

#include <QByteArray>
#include <QString>

namespace frota::test {

// Compares `atual` with the file `pasta`/`nome` (`pasta` relative to the source tree, such as
// "tests/reports/golden"); a name ending in ".bin" is compared as bytes shown in hexadecimal,
// any other as UTF-8 text. With FROTA_ATUALIZAR_GOLDEN=1 the file is written instead (to be
// read by a person before it is committed).
void conferirGolden(const QString &pasta, const QString &nome, const QByteArray &atual);

} // namespace frota::test

#include "Padrao/ErroBanco.h"

#include <QRegularExpression>

#include "platform/db/DbError.h"

QString MensagemRegistroEmUso()
{
    return QStringLiteral("Registro em uso: existem lançamentos que usam este registro.");
}

QString MensagemErroBanco(const std::exception &erro)
{
    const auto *banco = dynamic_cast<const frota::db::DbError *>(&erro);
    if (!banco)
        return QString::fromUtf8(erro.what());
    if (banco->kind() == frota::db::DbError::Kind::ForeignKey) {
        static const QRegularExpression exclusao(QStringLiteral("\\bDELETE\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
        if (exclusao.match(banco->sql()).hasMatch())
            return MensagemRegistroEmUso();
        return QStringLiteral("O banco de dados recusou a gravação: um registro a que ela se refere não existe.");
    }
    return QStringLiteral("Não foi possível acessar o banco de dados.\n%1").arg(banco->message());
}

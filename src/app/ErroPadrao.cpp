#include "app/ErroPadrao.h"

#include "platform/db/DbError.h"
#include "platform/ui/UiServices.h"

void MostrarErroPadrao(QWidget *parent, const std::exception &erro)
{
    QString texto;
    if (const auto *banco = dynamic_cast<const frota::db::DbError *>(&erro))
        texto = QStringLiteral("Não foi possível acessar o banco de dados.\n%1").arg(banco->message());
    else
        texto = QString::fromUtf8(erro.what());
    frota::ui::services().message(parent, texto, frota::ui::MsgIcon::Error);
}

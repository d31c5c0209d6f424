#include "app/Acesso.h"

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "platform/ui/UiServices.h"

using frota::ui::MsgIcon;

namespace {

struct RegraAcesso {
    const char *coluna;
    const char *mensagem;
    MsgIcon icone;
};

RegraAcesso regra(Direito d)
{
    switch (d) {
    case Direito::Acessa: return {"USUACESSA", "Usuário sem permissão!", MsgIcon::Error};
    case Direito::Consulta:
        return {"CONSULT", "Usuário sem permissão para consultar os lançamentos!", MsgIcon::Error};
    case Direito::Incluir: return {"INCLUIR", "Usuário sem permissão!", MsgIcon::Information};
    case Direito::Alterar: return {"ALTERAR", "Usuário sem permissão!", MsgIcon::Error};
    case Direito::Excluir: return {"EXCLUIR", "Usuário sem permissão!", MsgIcon::Error};
    }
    return {"USUACESSA", "Usuário sem permissão!", MsgIcon::Error};
}

} // namespace

bool VerificarAcesso(Direito direito, QWidget *parent)
{
    const RegraAcesso r = regra(direito);
    // The column comes from the fixed table above, never from user text.
    bool concedido = false;
    {
        frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
        frota::db::Query &q = DM1->ADOQExecut;
        q.clear();
        q.add(QStringLiteral("Select %1 From ACESSO Where USUCOD=:USU and MODULO=:MOD").arg(QLatin1String(r.coluna)));
        q.bind(QStringLiteral("USU"), CodUsuario);
        q.bind(QStringLiteral("MOD"), ModuloFrota);
        q.open();
        concedido = q.asString(QLatin1String(r.coluna)) == QLatin1String("S");
    }
    if (!concedido)
        frota::ui::services().message(parent, QString::fromUtf8(r.mensagem), r.icone);
    return concedido;
}

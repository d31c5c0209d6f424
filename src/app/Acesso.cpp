#include "app/Acesso.h"

#include <array>
#include <memory>
#include <QStringList>
#include <QObject>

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

constexpr std::array<Direito, 5> kDireitos{Direito::Acessa, Direito::Consulta, Direito::Incluir, Direito::Alterar,
                                           Direito::Excluir};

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

// The user's rights as read at the first check of a login. It hangs on the data module, so a
// module made anew (another database) reads them again.
class DireitosLidos : public QObject {
public:
    explicit DireitosLidos(QObject *modulo) : QObject(modulo) { setObjectName(QStringLiteral("DireitosLidos")); }
    int usuario = 0;
    std::array<bool, kDireitos.size()> concedido{};
};

DireitosLidos *direitosDoModulo()
{
    return DM1 ? DM1->findChild<DireitosLidos *>(QStringLiteral("DireitosLidos"), Qt::FindDirectChildrenOnly) : nullptr;
}

// The five columns of the user's row of the module, in one statement.
void lerDireitos(DireitosLidos &d)
{
    frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
    frota::db::Query &q = DM1->ADOQExecut;
    q.clear();
    // The columns come from the fixed table above, never from user text.
    QStringList colunas;
    for (Direito direito : kDireitos)
        colunas << QLatin1String(regra(direito).coluna);
    q.add(QStringLiteral("Select %1 From ACESSO Where USUCOD=:USU and MODULO=:MOD").arg(colunas.join(QLatin1Char(','))));
    q.bind(QStringLiteral("USU"), CodUsuario);
    q.bind(QStringLiteral("MOD"), ModuloFrota);
    q.open();
    for (size_t i = 0; i < kDireitos.size(); ++i)
        d.concedido[i] = q.asString(QLatin1String(regra(kDireitos[i]).coluna)) == QLatin1String("S");
    d.usuario = CodUsuario;
}

} // namespace

void EsquecerDireitos()
{
    delete direitosDoModulo();
}

bool VerificarAcesso(Direito direito, QWidget *parent)
{
    DireitosLidos *d = direitosDoModulo();
    if (!d || d->usuario != CodUsuario) {
        // The first check of a login (or of another user) reads them; a failed read keeps none.
        EsquecerDireitos();
        auto novo = std::make_unique<DireitosLidos>(nullptr);
        lerDireitos(*novo);
        novo->setParent(DM1);
        d = novo.release();
    }
    size_t i = 0;
    while (i < kDireitos.size() && kDireitos[i] != direito)
        ++i;
    const bool concedido = i < kDireitos.size() && d->concedido[i];
    if (!concedido) {
        const RegraAcesso r = regra(direito);
        frota::ui::services().message(parent, QString::fromUtf8(r.mensagem), r.icone);
    }
    return concedido;
}

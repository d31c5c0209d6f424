#include "fleet/SpAbastecimentoFim.h"

#include <optional>
#include <QDate>

#include "core/Formats.h"
#include "core/Integers.h"
#include "fleet/CalculoAbastecimento.h"
#include "fleet/LeituraAnterior.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"

using frota::Currency;
using frota::Rounding;
using frota::db::Field;
using frota::db::ProcedureContext;
using frota::db::Query;

namespace {

// Values beyond the stored columns' range (NUMERIC(14, n)) are refused before anything is written.
constexpr Currency LimiteValor = Currency::fromInt(100'000'000'000LL);

// A decimal parameter, rounded to the scale the server declares for it.
Currency decimal(const ProcedureContext &call, const char *nome, int casas)
{
    return call.input(QLatin1String(nome)).asCurrency().rounded(casas, Rounding::HalfAwayFromZero);
}

// An integer code parameter; nullopt when it is NULL or no integer.
std::optional<int> codigo(const ProcedureContext &call, const char *nome)
{
    const Field f = call.input(QLatin1String(nome));
    if (f.isNull())
        return std::nullopt;
    return frota::ParseInt(f.value().toString());
}

// True when the statement (with its one value :C) finds a row.
bool existe(frota::db::Connection &conexao, const QString &sql, std::optional<int> valor)
{
    if (!valor)
        return false;
    Query q(conexao);
    q.setSql(sql);
    q.bind(QStringLiteral("C"), *valor);
    q.open();
    const bool achou = !q.eof();
    q.close();
    return achou;
}

int ultimoCodigo(frota::db::Connection &conexao)
{
    Query q(conexao);
    q.setSql(QStringLiteral("select ") + conexao.dialect().lastIdentity() + QStringLiteral(" AS CODIGO"));
    q.open();
    const int c = q.asInteger(QStringLiteral("CODIGO"));
    q.close();
    return c;
}

struct Entrada {
    int cod = 0;
    int emp = 0;
    int cli = 0;
    int forma = 0;
    int usu = 0;
    int cve = 0;
    int tip = 0;
    QDate data;
    Currency qua, vun, med, val, kmr, kmu, ent;
    QString vei;
    QString historico() const { return QStringLiteral("Abastecimento ") + vei; }
};

// The user's active cash register in the company; 0 when none.
int caixaDoUsuario(frota::db::Connection &conexao, const Entrada &e)
{
    Query q(conexao);
    q.setSql(QStringLiteral("Select CAIXA From CAIXA_FRENTE_EMPRESA_USUCOD Where EMPCOD=:EMP and USUCOD=:USU and ATIVO='S'"));
    q.bind(QStringLiteral("EMP"), e.emp);
    q.bind(QStringLiteral("USU"), e.usu);
    q.open();
    const int caixa = q.asInteger(QStringLiteral("CAIXA"));
    q.close();
    return caixa;
}

void gravarFormaPagtoCaixa(frota::db::Connection &conexao, int caicod, const Entrada &e)
{
    Query q(conexao);
    q.setSql(QStringLiteral("DELETE FROM CAIXA_FRENTE_FORPAG WHERE CAICOD=:CAI"));
    q.bind(QStringLiteral("CAI"), caicod);
    q.execSQL();
    q.clear();
    q.setSql(QStringLiteral("INSERT INTO CAIXA_FRENTE_FORPAG (CAICOD, EMPCODIGO, FORPAG, VALOR, VALCRED, VALDEBI) "
                            "VALUES (:CAI, :EMP, :FOR, :VAL, 0, :VAL)"));
    q.bind(QStringLiteral("CAI"), caicod);
    q.bind(QStringLiteral("EMP"), e.emp);
    q.bind(QStringLiteral("FOR"), e.forma);
    q.bind(QStringLiteral("VAL"), e.val);
    q.execSQL();
}

int novoCaixa(frota::db::Connection &conexao, const Entrada &e)
{
    Query q(conexao);
    q.setSql(QStringLiteral("INSERT INTO CAIXA_FRENTE (EMPCODIGO, CAIXA, CAITIP, CAIDAT, CAIDOC, HISTORICO, USUCOD, CLICOD, SITUA) "
                            "VALUES (:EMP, :CAIXA, 'ABASTECIMENTO', :DAT, :DOC, :HIS, :USU, :CLI, 'A')"));
    q.bind(QStringLiteral("EMP"), e.emp);
    q.bind(QStringLiteral("CAIXA"), caixaDoUsuario(conexao, e));
    q.bind(QStringLiteral("DAT"), e.data);
    q.bind(QStringLiteral("DOC"), QString::number(e.cod));
    q.bind(QStringLiteral("HIS"), e.historico());
    q.bind(QStringLiteral("USU"), e.usu);
    q.bind(QStringLiteral("CLI"), e.cli);
    q.execSQL();
    const int caicod = ultimoCodigo(conexao);
    gravarFormaPagtoCaixa(conexao, caicod, e);
    return caicod;
}

// Rewrites an existing cash-desk entry; false when it is gone.
bool alterarCaixa(frota::db::Connection &conexao, int caicod, const Entrada &e)
{
    Query q(conexao);
    q.setSql(QStringLiteral("UPDATE CAIXA_FRENTE SET EMPCODIGO=:EMP, CAIDAT=:DAT, CAIDOC=:DOC, HISTORICO=:HIS, "
                            "USUCOD=:USU, CLICOD=:CLI WHERE CAICOD=:CAI"));
    q.bind(QStringLiteral("EMP"), e.emp);
    q.bind(QStringLiteral("DAT"), e.data);
    q.bind(QStringLiteral("DOC"), QString::number(e.cod));
    q.bind(QStringLiteral("HIS"), e.historico());
    q.bind(QStringLiteral("USU"), e.usu);
    q.bind(QStringLiteral("CLI"), e.cli);
    q.bind(QStringLiteral("CAI"), caicod);
    if (q.execSQL() < 1)
        return false;
    gravarFormaPagtoCaixa(conexao, caicod, e);
    return true;
}

void ligarTitulo(Query &q, const Entrada &e)
{
    q.bind(QStringLiteral("EMP"), e.emp);
    q.bind(QStringLiteral("CLI"), e.cli);
    q.bind(QStringLiteral("FOR"), e.forma);
    q.bind(QStringLiteral("DOC"), QString::number(e.cod));
    q.bind(QStringLiteral("DAT"), e.data);
    q.bind(QStringLiteral("VAL"), e.val);
    q.bind(QStringLiteral("OBS"), e.historico());
    q.bind(QStringLiteral("USU"), e.usu);
}

int novoTitulo(frota::db::Connection &conexao, const Entrada &e)
{
    Query q(conexao);
    q.setSql(QStringLiteral("INSERT INTO TIT_PAG (EMPCODIGO, FORNCODIGO, FORMPAG, TITPAGNUMDOC, TITPAGORDEM, TITPAGDATEMI, "
                            "TITPAGDATVEN, TITPAGVALOR, TITPAGOBS, USUCOD) "
                            "VALUES (:EMP, :CLI, :FOR, :DOC, '1', :DAT, :DAT, :VAL, :OBS, :USU)"));
    ligarTitulo(q, e);
    q.execSQL();
    return ultimoCodigo(conexao);
}

bool alterarTitulo(frota::db::Connection &conexao, int titpag, const Entrada &e)
{
    Query q(conexao);
    q.setSql(QStringLiteral("UPDATE TIT_PAG SET EMPCODIGO=:EMP, FORNCODIGO=:CLI, FORMPAG=:FOR, TITPAGNUMDOC=:DOC, "
                            "TITPAGDATEMI=:DAT, TITPAGDATVEN=:DAT, TITPAGVALOR=:VAL, TITPAGOBS=:OBS, USUCOD=:USU "
                            "WHERE TITPAG=:TIT"));
    ligarTitulo(q, e);
    q.bind(QStringLiteral("TIT"), titpag);
    return q.execSQL() >= 1;
}

void ligarLancamento(Query &q, const Entrada &e)
{
    q.bind(QStringLiteral("EMP"), e.emp);
    q.bind(QStringLiteral("DAT"), e.data);
    q.bind(QStringLiteral("CVE"), e.cve);
    q.bind(QStringLiteral("CLI"), e.cli);
    q.bind(QStringLiteral("TIP"), e.tip);
    q.bind(QStringLiteral("FOR"), e.forma);
    q.bind(QStringLiteral("USU"), e.usu);
    q.bind(QStringLiteral("QUA"), e.qua);
    q.bind(QStringLiteral("VUN"), e.vun);
    q.bind(QStringLiteral("VAL"), e.val);
    q.bind(QStringLiteral("KMR"), e.kmr);
    q.bind(QStringLiteral("KMU"), e.kmu);
    q.bind(QStringLiteral("ENT"), e.ent);
    q.bind(QStringLiteral("MED"), e.med);
}

// The refusal text for the entry, or an empty text when it may be saved.
QString validar(frota::db::Connection &conexao, const ProcedureContext &call, Entrada &e)
{
    const QString textoData = call.input(QStringLiteral("DAT")).asString().trimmed();
    e.data = QDate::fromString(textoData, QStringLiteral("yyyyMMdd"));
    if (textoData.size() != 8 || !e.data.isValid())
        return QStringLiteral("A data do abastecimento é inválida!");
    const QDate limiteData = QDate::currentDate().addYears(1);
    if (e.data < QDate(1900, 1, 1) || e.data > limiteData)
        return QStringLiteral("A data do abastecimento deve estar entre 01/01/1900 e ") + frota::DateToStr(limiteData)
               + QStringLiteral("!");

    const std::optional<int> emp = codigo(call, "EMP");
    if (!existe(conexao, QStringLiteral("Select EMPCODIGO From EMPRESA Where EMPCODIGO=:C"), emp))
        return QStringLiteral("A Empresa do lançamento não foi encontrada!");
    const std::optional<int> cve = codigo(call, "CVE");
    if (!existe(conexao, QStringLiteral("Select MAQCOD From MAQUINAS Where MAQCOD=:C"), cve))
        return QStringLiteral("O Veiculo informado não foi encontrado!");
    const std::optional<int> cli = codigo(call, "CLI");
    if (!existe(conexao, QStringLiteral("Select CLIECODIGO From CLIENTE Where CLIECODIGO=:C and TIPCAD=2"), cli))
        return QStringLiteral("O Fornecedor informado não foi encontrado!");
    const std::optional<int> tip = codigo(call, "TIP");
    if (!existe(conexao, QStringLiteral("Select TIPLAN From TIPO_LANC_VEICULO Where TIPLAN=:C and MODALI='C'"), tip))
        return QStringLiteral("O Combustivel informado não foi encontrado!");
    const std::optional<int> forma = codigo(call, "FOR");
    if (!existe(conexao, QStringLiteral("Select FORMPAG From FORMA_PAGTO Where FORMPAG=:C"), forma))
        return QStringLiteral("A Forma de Pagto informada não foi encontrada!");
    e.emp = *emp;
    e.cve = *cve;
    e.cli = *cli;
    e.tip = *tip;
    e.forma = *forma;
    e.usu = call.input(QStringLiteral("USU")).asInteger();
    e.vei = call.input(QStringLiteral("VEI")).asString().left(50);

    e.qua = decimal(call, "QUA", 3);
    e.vun = decimal(call, "VUN", 3);
    e.val = decimal(call, "VAL", 2);
    e.kmr = decimal(call, "KMR", 2);
    e.kmu = decimal(call, "KMU", 1);
    e.ent = decimal(call, "ENT", 1);
    e.med = decimal(call, "MED", 1);
    if (e.qua <= Currency())
        return QStringLiteral("A quantidade deve ser maior que zero(0)!");
    if (e.vun < Currency())
        return QStringLiteral("O Valor Unitário não pode ser negativo!");
    if (e.val < Currency())
        return QStringLiteral("O Valor Total não pode ser negativo!");
    if (e.kmr <= Currency())
        return QStringLiteral("O Odometro deve ser maior que zero(0)!");
    if (e.med < Currency())
        return QStringLiteral("A Média não pode ser negativa!");
    for (const Currency v : {e.qua, e.vun, e.val, e.kmr, e.kmu, e.ent, e.med}) {
        if (v >= LimiteValor || v <= -LimiteValor)
            return QStringLiteral("Um dos valores do lançamento excede o limite permitido!");
    }
    // The figures must agree with each other: the total with quantity times unit price (to the
    // cent), the kilometres with the odometer minus the last reading.
    Currency total;
    try {
        total = CalcularTotal(e.qua, e.vun);
    } catch (const frota::CurrencyError &) {
        return QStringLiteral("Um dos valores do lançamento excede o limite permitido!");
    }
    const Currency umCentavo = Currency::fromRaw(Currency::Scale / 100);
    const Currency diferenca = e.val > total ? e.val - total : total - e.val;
    if (diferenca > umCentavo)
        return QStringLiteral("O Valor Total (") + frota::FormatFloat(QStringLiteral("#,##0.00"), e.val)
               + QStringLiteral(") não confere com a quantidade vezes o valor unitário (")
               + frota::FormatFloat(QStringLiteral("#,##0.00"), total) + QStringLiteral(")!");

    if (e.cod != 0) {
        Query q(conexao);
        q.setSql(QStringLiteral("Select CODIGO From CONSUMO_VEICULOS Where CODIGO=:COD and EMPCOD=:EMP and TIPLAN='A'"));
        q.bind(QStringLiteral("COD"), e.cod);
        q.bind(QStringLiteral("EMP"), e.emp);
        q.open();
        const bool achou = !q.eof();
        q.close();
        if (!achou)
            return QStringLiteral("Este lançamento não existe mais! Ele pode ter sido excluído por outro usuário.");
    }

    // The vehicle's previous entry, read as the entry panel reads it (another workstation may
    // have saved one since the panel did).
    const LeituraVeiculo anterior = LeituraAnterior(conexao, e.cve, e.cod);
    if (anterior.existe) {
        if (e.kmr <= anterior.leitura)
            return QStringLiteral("O Odometro deve ser maior que a ultima leitura deste veiculo (")
                   + frota::FormatFloat(QStringLiteral("#,#0.0"), anterior.leitura) + QStringLiteral(")!");
        if (e.data < anterior.data)
            return MensagemDataAnterior(anterior.data);
    }
    if (e.kmu != anterior.leitura.rounded(1, Rounding::HalfAwayFromZero))
        return QStringLiteral("A ultima leitura informada (") + frota::FormatFloat(QStringLiteral("#,#0.0"), e.kmu)
               + QStringLiteral(") não confere com a leitura anterior deste veiculo (")
               + frota::FormatFloat(QStringLiteral("#,#0.0"), anterior.leitura)
               + QStringLiteral(")! Informe o veiculo novamente para atualizar a leitura.");
    if (e.ent != (e.kmr - e.kmu).rounded(1, Rounding::HalfAwayFromZero))
        return QStringLiteral("Os km rodados informados (") + frota::FormatFloat(QStringLiteral("#,#0.0"), e.ent)
               + QStringLiteral(") não conferem com o odometro menos a ultima leitura (")
               + frota::FormatFloat(QStringLiteral("#,#0.0"), e.kmr - e.kmu) + QStringLiteral(")!");

    // The average saved is the kilometres driven divided by the quantity (none on a vehicle's
    // first supply), computed here as the entry panel computes it, whatever average was sent:
    // a stored average never disagrees with the entry's own figures.
    e.med = CalcularMediaConsumo(e.kmr - e.kmu, e.qua, e.kmu).rounded(1, Rounding::HalfAwayFromZero);

    // A changed entry stays before the vehicle's next one, or every later figure would be wrong.
    if (e.cod != 0) {
        const LeituraVeiculo seguinte = LeituraSeguinte(conexao, e.cve, e.cod);
        if (seguinte.existe) {
            if (e.kmr >= seguinte.leitura)
                return QStringLiteral("O Odometro deve ser menor que a leitura do lançamento seguinte deste veiculo (")
                       + frota::FormatFloat(QStringLiteral("#,#0.0"), seguinte.leitura) + QStringLiteral(")!");
            if (e.data > seguinte.data)
                return QStringLiteral("O lançamento seguinte deste veiculo tem a data ") + frota::DateToStr(seguinte.data)
                       + QStringLiteral(", anterior a que você esta informando!");
        }
    }
    return QString();
}

void spAbastecimentoFim(ProcedureContext &call)
{
    frota::db::Connection &conexao = call.connection();
    Entrada e;
    e.cod = call.input(QStringLiteral("COD")).asInteger();

    const QString recusa = validar(conexao, call, e);
    if (!recusa.isEmpty()) {
        call.setOutput(QStringLiteral("COD"), e.cod);
        call.setOutput(QStringLiteral("CHE"), QStringLiteral("N"));
        call.setOutput(QStringLiteral("MEN"), recusa);
        return;
    }

    Query q(conexao);
    int caicod = 0;
    int titpag = 0;
    if (e.cod == 0) {
        q.setSql(QStringLiteral("INSERT INTO CONSUMO_VEICULOS (EMPCOD, TIPLAN, CONDAT, CODVEI, CODCON, CODTIP, TIPPAG, USUCOD, "
                                "QUALTR, VALUNI, VALTOT, KMRODA, ULTKMR, ENTREV, MEDKMR) "
                                "VALUES (:EMP, 'A', :DAT, :CVE, :CLI, :TIP, :FOR, :USU, :QUA, :VUN, :VAL, :KMR, :KMU, :ENT, :MED)"));
        ligarLancamento(q, e);
        q.execSQL();
        e.cod = ultimoCodigo(conexao);
        caicod = novoCaixa(conexao, e);
        titpag = novoTitulo(conexao, e);
    } else {
        q.setSql(QStringLiteral("UPDATE CONSUMO_VEICULOS SET EMPCOD=:EMP, CONDAT=:DAT, CODVEI=:CVE, CODCON=:CLI, CODTIP=:TIP, "
                                "TIPPAG=:FOR, USUCOD=:USU, QUALTR=:QUA, VALUNI=:VUN, VALTOT=:VAL, KMRODA=:KMR, ULTKMR=:KMU, "
                                "ENTREV=:ENT, MEDKMR=:MED WHERE CODIGO=:COD"));
        ligarLancamento(q, e);
        q.bind(QStringLiteral("COD"), e.cod);
        q.execSQL();
        q.clear();
        q.setSql(QStringLiteral("Select CODCAI, TITPAG From CONSUMO_VEICULOS Where CODIGO=:COD"));
        q.bind(QStringLiteral("COD"), e.cod);
        q.open();
        const Field cai = q.field(QStringLiteral("CODCAI"));
        const Field tit = q.field(QStringLiteral("TITPAG"));
        q.close();
        caicod = cai.asInteger();
        if (cai.isNull() || !alterarCaixa(conexao, caicod, e))
            caicod = novoCaixa(conexao, e);
        titpag = tit.asInteger();
        if (tit.isNull() || !alterarTitulo(conexao, titpag, e))
            titpag = novoTitulo(conexao, e);
    }
    q.clear();
    q.setSql(QStringLiteral("UPDATE CONSUMO_VEICULOS SET CODCAI=:CAI, TITPAG=:TIT WHERE CODIGO=:COD"));
    q.bind(QStringLiteral("CAI"), caicod);
    q.bind(QStringLiteral("TIT"), titpag);
    q.bind(QStringLiteral("COD"), e.cod);
    q.execSQL();

    call.setOutput(QStringLiteral("COD"), e.cod);
    call.setOutput(QStringLiteral("CHE"), QStringLiteral("S"));
    call.setOutput(QStringLiteral("MEN"), QString());
}

} // namespace

void RegistrarSpAbastecimentoFim()
{
    frota::db::ServerObjects::registerProcedure(QLatin1String(NomeSpAbastecimentoFim), spAbastecimentoFim);
}

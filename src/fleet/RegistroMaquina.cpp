#include "fleet/RegistroMaquina.h"

#include <QStringList>

#include "core/Integers.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace frota::fleet {

namespace {

// Values of the record: NULL, text, whole number, Currency or date.
bool mesmoValor(const QVariant &a, const QVariant &b)
{
    const bool nulo = !a.isValid() || a.isNull();
    if (nulo != (!b.isValid() || b.isNull()))
        return false;
    if (nulo)
        return true;
    if (a.metaType() == QMetaType::fromType<Currency>() || b.metaType() == QMetaType::fromType<Currency>()) {
        // A value that cannot be read as a number (not finite, beyond the range) counts as changed.
        const auto x = Currency::tryFromVariant(a), y = Currency::tryFromVariant(b);
        return x && y && *x == *y;
    }
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a.toLongLong() == b.toLongLong();
}

QVariant textoOuNulo(const QString &t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

template <typename T>
QVariant valorOuNulo(const Digitado<T> &d)
{
    return d.valor ? QVariant::fromValue(*d.valor) : QVariant();
}

QVariant chaveOuAtual(const std::optional<qlonglong> &chave, const QVariant &atual)
{
    return chave ? QVariant(*chave) : atual;
}

QVariant valorSql(const QVariant &v)
{
    return !v.isValid() || v.isNull() ? QVariant() : v;
}

} // namespace

const std::vector<ColunaMaquina> &ColunasMaquina()
{
    static const std::vector<ColunaMaquina> colunas = {
        {QStringLiteral("MAQCOD"), TipoColuna::Inteiro},    {QStringLiteral("MAQCOR"), TipoColuna::Inteiro},
        {QStringLiteral("MARCAS"), TipoColuna::Inteiro},    {QStringLiteral("MAQDES"), TipoColuna::Texto},
        {QStringLiteral("CHASSI"), TipoColuna::Texto},      {QStringLiteral("MAQMOD"), TipoColuna::Inteiro},
        {QStringLiteral("MAQANO"), TipoColuna::Inteiro},    {QStringLiteral("SITUAC"), TipoColuna::Texto},
        {QStringLiteral("VENCGA"), TipoColuna::Data},       {QStringLiteral("USUCOD"), TipoColuna::Inteiro},
        {QStringLiteral("USUALT"), TipoColuna::Inteiro},    {QStringLiteral("DATCAD"), TipoColuna::Data},
        {QStringLiteral("DATALT"), TipoColuna::Data},       {QStringLiteral("MAQOBS"), TipoColuna::Texto},
        {QStringLiteral("MOTOR"), TipoColuna::Texto},       {QStringLiteral("PLACA"), TipoColuna::Texto},
        {QStringLiteral("MAQTIP"), TipoColuna::Inteiro},    {QStringLiteral("ODOMETRO"), TipoColuna::Decimal},
        {QStringLiteral("ODOMETSN"), TipoColuna::Texto},    {QStringLiteral("ODOMARC"), TipoColuna::Texto},
        {QStringLiteral("CENTCUS"), TipoColuna::Texto},     {QStringLiteral("STATUS"), TipoColuna::Inteiro},
        {QStringLiteral("MAQEMP"), TipoColuna::Inteiro},    {QStringLiteral("VALDEP"), TipoColuna::Decimal},
        {QStringLiteral("DEPRECI"), TipoColuna::Decimal},   {QStringLiteral("DATCOM"), TipoColuna::Data},
        {QStringLiteral("VALCOM"), TipoColuna::Decimal},    {QStringLiteral("HORCOM"), TipoColuna::Decimal},
        {QStringLiteral("DATVEN"), TipoColuna::Data},       {QStringLiteral("VALVEN"), TipoColuna::Decimal},
        {QStringLiteral("HORVEN"), TipoColuna::Decimal},    {QStringLiteral("CONTCENCUS"), TipoColuna::Texto},
    };
    return colunas;
}

QDate DataNuncaAlterado()
{
    return QDate(1900, 1, 1);
}

int PosicaoSituacao(const QString &situacao)
{
    if (situacao.size() != 1)
        return -1;
    for (size_t i = 0; i < SituacoesMaquina.size(); ++i)
        if (situacao.at(0) == QLatin1Char(SituacoesMaquina[i]))
            return int(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Checks

std::optional<RecusaMaquina> ConferirCaracteristicas(const CaracteristicasMostradas &mostradas)
{
    const struct {
        const QString &texto;
        CampoMaquina campo;
        const char *mensagem;
    } obrigatorios[] = {
        {mostradas.tipo, CampoMaquina::Tipo, "O Tipo deve ser informado!"},
        {mostradas.modelo, CampoMaquina::Modelo, "O Modelo deve ser informado!"},
        {mostradas.marca, CampoMaquina::Marca, "A Marca deve ser informada!"},
        {mostradas.cor, CampoMaquina::Cor, "A Cor deve ser informada!"},
        {mostradas.status, CampoMaquina::Status, "O Status deve ser informado!"},
    };
    for (const auto &o : obrigatorios)
        if (o.texto.isEmpty())
            return RecusaMaquina{o.campo, QString::fromUtf8(o.mensagem)};
    return std::nullopt;
}

std::optional<RecusaMaquina> ConferirCentroCusto(bool obrigatorio, const QString &centroMostrado)
{
    if (obrigatorio && centroMostrado.isEmpty())
        return RecusaMaquina{CampoMaquina::CentroCusto, QStringLiteral("O Centro de custo deve ser informado!")};
    return std::nullopt;
}

std::optional<RecusaMaquina> ConferirValores(const DigitacaoMaquina &d)
{
    if (!d.ano.trimmed().isEmpty() && !ParseInt(d.ano))
        return RecusaMaquina{CampoMaquina::Ano, QStringLiteral("O Ano deve ser um número inteiro valido!")};

    const struct {
        const Digitado<QDate> &data;
        CampoMaquina campo;
        const char *mensagem;
    } datas[] = {
        {d.vencGarantia, CampoMaquina::VencGarantia, "A Data de Vencimento da Garantia é inválida!"},
        {d.dataCompra, CampoMaquina::DataCompra, "A Data de Compra é inválida!"},
        {d.dataVenda, CampoMaquina::DataVenda, "A Data de Venda é inválida!"},
    };
    for (const auto &x : datas)
        if (!x.data.valido())
            return RecusaMaquina{x.campo, QString::fromUtf8(x.mensagem)};

    // Decimal boxes: a number that fits the column (digits before the decimal comma).
    const struct {
        const Digitado<Currency> &numero;
        CampoMaquina campo;
        const char *nome;
        int digitos;
    } numeros[] = {
        {d.odometroCompra, CampoMaquina::OdometroCompra, "Odometro Compra", 12},
        {d.valorCompra, CampoMaquina::ValorCompra, "Vlr. Compra", 8},
        {d.depreciacao, CampoMaquina::Depreciacao, "Depreciação a.a", 4},
        {d.odometroVenda, CampoMaquina::OdometroVenda, "Odometro Venda", 12},
        {d.valorVenda, CampoMaquina::ValorVenda, "Vlr. Venda", 8},
        {d.valorDepreciacao, CampoMaquina::ValorDepreciacao, "Vlr. Depreciação", 10},
        {d.odometro, CampoMaquina::Odometro, "Odômetro", 6},
    };
    for (const auto &n : numeros) {
        if (n.numero.vazio)
            continue;
        const QString nome = QString::fromUtf8(n.nome);
        if (!n.numero.valor)
            return RecusaMaquina{n.campo, QStringLiteral("O campo \"%1\" deve ser um número valido!").arg(nome)};
        Currency limite = Currency::fromInt(1);
        for (int i = 0; i < n.digitos; ++i)
            limite = limite * Currency::fromInt(10);
        const Currency v = *n.numero.valor;
        if ((v < Currency() ? -v : v) >= limite)
            return RecusaMaquina{n.campo, QStringLiteral("O campo \"%1\" aceita no máximo %2 dígitos antes da vírgula!")
                                              .arg(nome)
                                              .arg(n.digitos)};
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Reading the database

bool CentroCustoObrigatorio(frota::db::Query &paranSist, int empresa)
{
    try {
        paranSist.close();
        paranSist.setSql(QStringLiteral("Select ABILIT,VALOR from PARAM_SISTEM where CODIGO = :COD and EMP = :EMP"));
        paranSist.bind(QStringLiteral("COD"), 107);
        paranSist.bind(QStringLiteral("EMP"), empresa);
        paranSist.open();
        const QString abilit = paranSist.asString(QStringLiteral("ABILIT"));
        paranSist.close();
        return abilit == QLatin1String("S");
    } catch (const frota::db::DbError &) {
        paranSist.close();
        throw;
    }
}

QString ProximoCodigoMaquina(frota::db::Query &autInc)
{
    autInc.close();
    autInc.setSql(QStringLiteral("Select Max(MAQCOD) + 1 CODIGO From MAQUINAS"));
    autInc.open();
    const QString codigo = autInc.asString(QStringLiteral("CODIGO"));
    autInc.close();
    return codigo.isEmpty() ? QStringLiteral("1") : codigo;
}

bool CodigoMaquinaEmUso(frota::db::Connection &conexao, qlonglong codigo)
{
    frota::db::Query existe(conexao);
    existe.setSql(QStringLiteral("Select COUNT(*) QUANTIDADE from MAQUINAS where MAQCOD = :CODIGO"));
    existe.bind(QStringLiteral("CODIGO"), codigo);
    existe.open();
    return existe.asInteger(QStringLiteral("QUANTIDADE")) > 0;
}

// ---------------------------------------------------------------------------------------------
// The record

RegistroMaquina::RegistroMaquina()
{
    for (const ColunaMaquina &c : ColunasMaquina()) {
        m_original.insert(c.nome, QVariant());
        m_atual.insert(c.nome, QVariant());
    }
}

RegistroMaquina RegistroMaquina::Novo(qlonglong codigo, int usuario, const QDate &hoje, const QString &chassi,
                                      const QString &placa)
{
    RegistroMaquina r;
    r.definir(QStringLiteral("MAQCOD"), codigo);
    r.definir(QStringLiteral("USUCOD"), qlonglong(usuario));
    r.definir(QStringLiteral("DATCAD"), hoje);
    r.definir(QStringLiteral("USUALT"), qlonglong(0));
    r.definir(QStringLiteral("CHASSI"), textoOuNulo(chassi));
    r.definir(QStringLiteral("PLACA"), textoOuNulo(placa));
    r.definir(QStringLiteral("ODOMETSN"), QStringLiteral("S"));
    r.definir(QStringLiteral("SITUAC"), QStringLiteral("P"));
    r.definir(QStringLiteral("DATALT"), DataNuncaAlterado());
    return r;
}

bool RegistroMaquina::ler(frota::db::Query &consulta, qlonglong codigo)
{
    *this = RegistroMaquina();
    try {
        QStringList nomes;
        for (const ColunaMaquina &c : ColunasMaquina())
            nomes << c.nome;
        consulta.close();
        consulta.setSql(QStringLiteral("Select %1 from MAQUINAS where MAQCOD = :CODIGO").arg(nomes.join(QLatin1Char(','))));
        consulta.bind(QStringLiteral("CODIGO"), codigo);
        consulta.open();
        if (consulta.isEmpty()) {
            consulta.close();
            return false;
        }
        for (const ColunaMaquina &c : ColunasMaquina()) {
            const frota::db::Field f = consulta.field(c.nome);
            QVariant v;
            if (!f.isNull()) {
                switch (c.tipo) {
                case TipoColuna::Texto: v = f.asString(); break;
                case TipoColuna::Inteiro: v = qlonglong(f.asInt64()); break;
                case TipoColuna::Decimal: v = QVariant::fromValue(f.asCurrency()); break;
                case TipoColuna::Data: v = f.asDate(); break;
                }
            }
            m_original[c.nome] = v;
            m_atual[c.nome] = v;
        }
        consulta.close();
    } catch (const frota::db::DbError &) {
        consulta.close();
        throw;
    }
    return true;
}

void RegistroMaquina::marcarAlteracao(int usuario, const QDate &hoje)
{
    definir(QStringLiteral("USUALT"), qlonglong(usuario));
    definir(QStringLiteral("DATALT"), hoje);
}

QVariantMap RegistroMaquina::comDigitacao(const DigitacaoMaquina &d) const
{
    QVariantMap novo = m_atual;
    novo[QStringLiteral("PLACA")] = textoOuNulo(d.placa);
    const auto ano = ParseInt(d.ano);
    novo[QStringLiteral("MAQANO")] = ano ? QVariant(qlonglong(*ano)) : QVariant();
    novo[QStringLiteral("VENCGA")] = valorOuNulo(d.vencGarantia);
    novo[QStringLiteral("MOTOR")] = textoOuNulo(d.motor);
    novo[QStringLiteral("CHASSI")] = textoOuNulo(d.chassi);
    novo[QStringLiteral("MAQDES")] = textoOuNulo(d.descricao);
    novo[QStringLiteral("MAQTIP")] = chaveOuAtual(d.tipo, valor(QStringLiteral("MAQTIP")));
    novo[QStringLiteral("MAQMOD")] = chaveOuAtual(d.modelo, valor(QStringLiteral("MAQMOD")));
    novo[QStringLiteral("MARCAS")] = chaveOuAtual(d.marca, valor(QStringLiteral("MARCAS")));
    novo[QStringLiteral("MAQCOR")] = chaveOuAtual(d.cor, valor(QStringLiteral("MAQCOR")));
    novo[QStringLiteral("STATUS")] = chaveOuAtual(d.status, valor(QStringLiteral("STATUS")));
    novo[QStringLiteral("DATCOM")] = valorOuNulo(d.dataCompra);
    novo[QStringLiteral("HORCOM")] = valorOuNulo(d.odometroCompra);
    novo[QStringLiteral("VALCOM")] = valorOuNulo(d.valorCompra);
    novo[QStringLiteral("DEPRECI")] = valorOuNulo(d.depreciacao);
    novo[QStringLiteral("DATVEN")] = valorOuNulo(d.dataVenda);
    novo[QStringLiteral("HORVEN")] = valorOuNulo(d.odometroVenda);
    novo[QStringLiteral("VALVEN")] = valorOuNulo(d.valorVenda);
    novo[QStringLiteral("VALDEP")] = valorOuNulo(d.valorDepreciacao);
    // The check box writes only when it shows something else than the record holds.
    const bool comOdometro = valor(QStringLiteral("ODOMETSN")).toString() == QLatin1String("S");
    if (d.comOdometro != comOdometro)
        novo[QStringLiteral("ODOMETSN")] = d.comOdometro ? QStringLiteral("S") : QStringLiteral("N");
    novo[QStringLiteral("ODOMETRO")] = valorOuNulo(d.odometro);
    if (d.medida)
        novo[QStringLiteral("ODOMARC")] = *d.medida;
    if (d.situacao >= 0 && d.situacao < int(SituacoesMaquina.size()))
        novo[QStringLiteral("SITUAC")] = QString(QLatin1Char(SituacoesMaquina[size_t(d.situacao)]));
    novo[QStringLiteral("CONTCENCUS")] = textoOuNulo(d.centroCusto);
    novo[QStringLiteral("MAQOBS")] = textoOuNulo(d.observacao);
    return novo;
}

void RegistroMaquina::inserir(frota::db::Connection &conexao, const QVariantMap &novo) const
{
    frota::db::Query q(conexao);
    QStringList nomes, marcas;
    for (const ColunaMaquina &c : ColunasMaquina()) {
        nomes << c.nome;
        marcas << QLatin1Char(':') + c.nome;
        q.bind(c.nome, valorSql(novo.value(c.nome)));
    }
    q.setSql(QStringLiteral("Insert Into MAQUINAS (%1) Values (%2)")
                 .arg(nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))));
    q.execSQL();
}

bool RegistroMaquina::alterar(frota::db::Connection &conexao, const QVariantMap &novo) const
{
    frota::db::Query q(conexao);
    QStringList atribuicoes;
    for (const ColunaMaquina &c : ColunasMaquina()) {
        if (mesmoValor(novo.value(c.nome), m_original.value(c.nome)))
            continue;
        atribuicoes << c.nome + QStringLiteral("=:") + c.nome;
        q.bind(c.nome, valorSql(novo.value(c.nome)));
    }
    if (atribuicoes.isEmpty())
        return true;
    q.setSql(QStringLiteral("Update MAQUINAS set %1 where MAQCOD = :CODIGO_REGISTRO").arg(atribuicoes.join(QLatin1Char(','))));
    q.bind(QStringLiteral("CODIGO_REGISTRO"), m_original.value(QStringLiteral("MAQCOD")).toLongLong());
    return q.execSQL() > 0;
}

} // namespace frota::fleet

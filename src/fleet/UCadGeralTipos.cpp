// The kinds of the one-field register dialog: caption, boxes, next-code column and table,
// insert table, columns and values. The dialog reads everything it does for a kind from here.

#include "fleet/UCadGeral.h"

namespace frota::fleet {

namespace {

using V = ValorInsert;

ValorCadastro cod() { return {V::Codigo}; }
ValorCadastro nom() { return {V::Nome}; }
ValorCadastro fixo(const char *literal) { return {V::Fixo, literal}; }

// A kind with a name box, a hidden code box, a next code max(coluna)+1 of the table and an
// insert of (code, name[, fixed values...]).
TipoCadastroInfo simples(const char *codigo, const char *titulo, const char *tabela,
                         const char *colunaCodigo, const char *colunaNome,
                         std::initializer_list<std::pair<const char *, const char *>> fixos = {})
{
    TipoCadastroInfo t;
    t.codigo = QString::fromUtf8(codigo);
    t.titulo = QString::fromUtf8(titulo);
    t.colunaProximo = QString::fromLatin1(colunaCodigo);
    t.tabelaProximo = QString::fromLatin1(tabela);
    t.tabela = QString::fromLatin1(tabela);
    t.colunas = {QString::fromLatin1(colunaCodigo), QString::fromLatin1(colunaNome)};
    t.valores = {cod(), nom()};
    for (const auto &[coluna, literal] : fixos) {
        t.colunas << QString::fromLatin1(coluna);
        t.valores.push_back(fixo(literal));
    }
    return t;
}

std::vector<TipoCadastroInfo> montar()
{
    std::vector<TipoCadastroInfo> tipos;

    TipoCadastroInfo banc;
    banc.codigo = QStringLiteral("BANC");
    banc.titulo = QStringLiteral("Cadastro de Banco");
    banc.mostraCodigo = true;
    banc.codigoInformado = true;
    banc.tabela = QStringLiteral("BANCO");
    banc.colunas = {QStringLiteral("BANCO"), QStringLiteral("BANCNOME")};
    banc.valores = {{V::CodigoInformado}, nom()};
    tipos.push_back(banc);

    tipos.push_back(simples("MARC", "Cadastro de Marca", "MAQMARCA", "MARCAS", "MARDES"));
    tipos.push_back(simples("MOD", "Cadastro de Modelo", "MODELOS", "MAQMOD", "MODDES"));
    tipos.push_back(simples("TIPMAQ", "Cadastro de Tipo de Maquina", "MAQTIP", "MAQTIP", "TIPDES"));

    TipoCadastroInfo cor = simples("COR", "Cadastro de ", "MAQCOR", "MAQCOR", "CORDES");
    cor.origemTitulo = OrigemTitulo::Titulo;
    tipos.push_back(cor);

    tipos.push_back(simples("SERTIP", "Cadastro de Tipo de Serviço", "SERVICO_TIPO", "SERVTIPC", "SERVTIPN"));
    tipos.push_back(simples("TEC", "Cadastro de Tecnico", "TECNICO", "TECCOD", "TECNOM",
                            {{"ATIVO", "'S'"}, {"COMISS", "0"}}));
    tipos.push_back(simples("OBJM", "Cadastro de Tipo de Ligação", "MARK_TELEMARK_OBJ", "OBJCOD", "OBJNOM"));
    tipos.push_back(simples("TC", "Cadastro de Cobrança", "COBRANCA", "TIPOC", "COBRANCA",
                            {{"RETERNO", "'N'"}}));
    tipos.push_back(simples("MOT", "Cadastro de Motivos", "MOTIVTEL", "MOTCOD", "MODDES"));
    tipos.push_back(simples("FAB", "Cadastro de Fabricante", "FABRICANTE", "FABRICANTE", "FABRNOME"));
    tipos.push_back(simples("TF", "Cadastro de Tipo de Fornecedor", "TIPO_FORN", "TIPOFORN", "TFORNNOME",
                            {{"TFORNGERACRED", "'N'"}, {"TFORNPERCTRIB", "0"}}));
    tipos.push_back(simples("CLA", "Cadastro de Classificação de Cliente", "CLIENTE_CLASS", "CODCLASS", "DESCLASS"));
    tipos.push_back(simples("REG", "Cadastro de Região", "REGIAO", "CODREG", "NOMREG",
                            {{"VEDREG", "1"}}));
    tipos.push_back(simples("GRUP", "Cadastro de Grupo", "GRUPO", "GRUPO", "GRUPNOME"));

    TipoCadastroInfo sgrup = simples("SGRUP", "Cadastro de SubGrupo", "SUBGRUPO", "SUBGRUPO", "SUBGNOME");
    sgrup.filtroProximo = FiltroProximo::Grupo;
    sgrup.colunas = {QStringLiteral("SUBGRUPO"), QStringLiteral("GRUPO"), QStringLiteral("SUBGNOME")};
    sgrup.valores = {cod(), {V::Grupo}, nom()};
    tipos.push_back(sgrup);

    tipos.push_back(simples("SALT", "Cadastro de Salto", "PRODUTO_SALTO", "CODSAL", "DESSAL"));
    tipos.push_back(simples("FAM", "Cadastro de Familha", "FAMILHA", "FAMCOD", "FAMNOM"));

    TipoCadastroInfo set = simples("SET", "Cadastro de Setor", "SETOR", "SETOR", "SETORNOME");
    set.colunas = {QStringLiteral("SETORNOME"), QStringLiteral("SETIMP"), QStringLiteral("TERCEIRO")};
    set.valores = {nom(), fixo("'S'"), fixo("'N'")};
    set.bancoDaCodigo = true;
    tipos.push_back(set);

    TipoCadastroInfo cc;
    cc.codigo = QStringLiteral("CENTCUST");
    cc.titulo = QStringLiteral("Cadastro de Centro de Custo");
    cc.mostraCodigo = true;
    cc.contaCentroCusto = true;
    cc.colunaProximo = QStringLiteral("QUANT");
    cc.tabelaProximo = QStringLiteral("CENTRO_CUSTO");
    cc.filtroProximo = FiltroProximo::Grau;
    cc.tabela = QStringLiteral("CENTRO_CUSTO");
    cc.colunas = {QStringLiteral("CONTCENT"), QStringLiteral("NOMECENT"), QStringLiteral("GRAUCENT"),
                  QStringLiteral("RECECENT"), QStringLiteral("QUANT")};
    cc.valores = {{V::ContaCentro}, nom(), {V::Grau}, fixo("'S'"), cod()};
    tipos.push_back(cc);

    tipos.push_back(simples("TIPCON", "Cadastro de Tipo de Contato", "CONTATO_TIPO", "CONTIPCOD", "CONTIPNOM"));
    tipos.push_back(simples("CONCLU", "Cadastro de Conclusão", "ACOMPANHAMENTO_STATUS", "STACOD", "STANOM",
                            {{"CONCLU", "'C'"}}));
    tipos.push_back(simples("TIPCOM", "Cadastro de Tipo", "ACOMPANHAMENTO_TIPO", "TIPCOD", "TIPNOM"));

    TipoCadastroInfo tipopc = simples("TIPOPC", "Cadastro de Tipo de Opcional", "PRODUTO_OPCIONAL_TIPO",
                                      "TIPCOD", "TIPDES");
    tipopc.colunas = {QStringLiteral("TIPDES")};
    tipopc.valores = {nom()};
    tipopc.bancoDaCodigo = true;
    tipos.push_back(tipopc);

    TipoCadastroInfo colecao;
    colecao.codigo = QStringLiteral("COLECAO");
    colecao.titulo = QStringLiteral("Cadastro de ");
    colecao.origemTitulo = OrigemTitulo::Titulo;
    colecao.tabela = QStringLiteral("COLECAO");
    colecao.colunas = {QStringLiteral("NOMCOL")};
    colecao.valores = {nom()};
    colecao.bancoDaCodigo = true;
    tipos.push_back(colecao);

    tipos.push_back(simples("APL", "Cadastro de Aplicação", "PRODUTO_APLICACAO", "CODAPL", "DESAPL"));

    TipoCadastroInfo cargo = simples("CARGO", "Cadastro Geral", "FOLHA_CARGO", "CODCARGO", "NOMECARGO",
                                     {{"INSALUBRIDADE", "'N'"}});
    cargo.origemTitulo = OrigemTitulo::Projeto;
    cargo.mostraCodigo = true;
    tipos.push_back(cargo);

    TipoCadastroInfo cond;
    cond.codigo = QStringLiteral("COND");
    cond.titulo = QStringLiteral("Cadastro de Condição de Pagto");
    cond.layout = LayoutCadastro::Condicao;
    cond.colunaProximo = QStringLiteral("CONDPAG");
    cond.tabelaProximo = QStringLiteral("CONDPAG");
    tipos.push_back(cond);

    TipoCadastroInfo trasfd;
    trasfd.codigo = QStringLiteral("TRASFD");
    trasfd.titulo = QStringLiteral("Transferencia de Deposito");
    trasfd.layout = LayoutCadastro::Deposito;
    tipos.push_back(trasfd);

    TipoCadastroInfo datalt;
    datalt.codigo = QStringLiteral("DATALT");
    datalt.titulo = QStringLiteral("Data da Baixa");
    datalt.layout = LayoutCadastro::Data;
    tipos.push_back(datalt);

    return tipos;
}

} // namespace

const std::vector<TipoCadastroInfo> &tiposCadastro()
{
    static const std::vector<TipoCadastroInfo> tipos = montar();
    return tipos;
}

const TipoCadastroInfo *tipoCadastro(const QString &codigo)
{
    for (const TipoCadastroInfo &t : tiposCadastro())
        if (t.codigo == codigo)
            return &t;
    return nullptr;
}

} // namespace frota::fleet

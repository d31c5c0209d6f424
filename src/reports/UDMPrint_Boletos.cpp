// Bank slips: the account loader, the slip run with its write-back, the printed slips and the
// slips by e-mail. The statements are in boletos/DadosBoleto, the page in
// boletos/ImpressaoBoletos, the SMTP exchange in platform/mail.

#include "reports/UDMPrint.h"

#include <QDateTime>
#include <QFileInfo>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "core/AppFolder.h"
#include "core/Formats.h"
#include "core/Integers.h"
#include "platform/db/DbError.h"
#include "platform/mail/SmtpClient.h"
#include "platform/report/Report.h"
#include "reports/boletos/DadosBoleto.h"
#include "reports/boletos/EmailBoleto.h"
#include "reports/boletos/ErroBoleto.h"
#include "reports/boletos/ImpressaoBoletos.h"

using frota::FormatDateTime;
using frota::FormatFloat;

using frota::Currency;
using frota::db::DisconnectGuard;

namespace {

// Builds bank slips for the selected installments, then either prints them or sends them as one
// PDF by e-mail. Both runs go through prepararBoletos, which reads the installments' accounts, may
// call the title-update procedure and read again, and requires a single account. CarregarContaACBR
// then fills the slip batch's payee, once per mode, company, bank and account key. montarBoletos
// adds one title per installment through IncluirTituloBoleto, reads back its codes and writes all
// codes at the end. The TDMPrint members shared along the way (ACBrBoleto1, QtdBoletos,
// ClienteBoleto, the address arrays, NroConta) carry state between calls, so the titles must be
// cleared before montarBoletos runs.
TDM1 &dm1()
{
    // A missing main data module is raised as a slip error, like any other failure of the run.
    if (!DM1)
        throw ErroBoleto(QStringLiteral("Módulo de dados principal não criado."));
    return *DM1;
}

// A code of the database given as text; nullopt when it is no integer.
std::optional<int> inteiro(const QString &texto)
{
    return frota::ParseInt(texto);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The account

void TDMPrint::CarregarContaACBR()
{
    // The remittance mode keeps its own cached key, so loading an account for print or e-mail does
    // not discard the remittance account, nor the other way round.
    const bool remessa = ModoBoleto == QLatin1String("R");
    QString &carregada = remessa ? ContaCarregadaRemessa : ContaCarregada;
    // The key joins mode, company, bank and account, e.g. "I|1|341-12345-6". It is built from
    // NroConta as the caller set it, before NroConta is cut to its number part below;
    // prepararBoletos sets NroConta afresh before each call.
    const QString chave = ModoBoleto + QLatin1Char('|') + EmpresaBanco.trimmed() + QLatin1Char('|')
                          + NroBanco.trimmed() + QLatin1Char('-') + NroConta.trimmed();
    if (!carregada.isEmpty() && carregada == chave)
        return;
    // A failed load leaves no key behind, so the next run reads the account again.
    carregada.clear();

    const auto banco = inteiro(NroBanco);
    // The bank must be an integer, because the slip rules and the Banco do Brasil and Sicredi
    // cases below are chosen by number.
    if (!banco)
        throw ErroBoleto(QStringLiteral("Número de banco inválido na parcela: \"%1\".").arg(NroBanco));
    const auto empresa = inteiro(EmpresaBanco);
    std::optional<ContaBancaria> linha;
    // Without a numeric company code no lookup is made, and the "not registered" error follows
    // without its company part.
    if (empresa) {
        TDM1 &dm = dm1();
        DisconnectGuard desligar(dm.ADOCExecut);
        linha = LerContaBancaria(dm.ADOQExecut, *empresa, *banco, NroConta);
    }
    if (!linha) {
        throw ErroBoleto(QStringLiteral("Conta bancária %1 do banco %2 não cadastrada%3.")
                             .arg(NroConta)
                             .arg(*banco)
                             .arg(empresa ? QStringLiteral(" na empresa %1").arg(*empresa) : QString()));
    }
    const ContaBancaria &c = *linha;

    // Only a bank with a slip rule goes on; the collection type is checked first (bank 643
    // reads it from the portfolio).
    QString erro;
    // Each check fills erro with its own text, which becomes the exception message.
    const auto tipoCobranca = frota::boleto::collectionType(*banco, c.Carteira, &erro);
    if (!tipoCobranca)
        throw ErroBoleto(erro);
    if (!frota::boleto::ruleForBank(*banco, &erro))
        throw ErroBoleto(erro);

    // The e-mail run names the account holder as payee; the printed run uses the trade name.
    const bool email = ModoBoleto == QLatin1String("E");
    const QString cedente = email ? c.ContBancTitular : NomeFantasia;

    // Agency digit: DIGAGE, else what follows the "-" of the agency; Banco do Brasil writes "0"
    // as "X"; Sicredi's "posto" is the modality column.
    QString digitoAgencia = c.DigAge.trimmed();
    // Splitting happens only when the agency holds a "-": "1234-5" gives "5" here and "1234" as
    // the agency at the payee.
    if (digitoAgencia.isEmpty() && c.ContAgencia.contains(QLatin1Char('-')))
        digitoAgencia = SepararDigito(c.ContAgencia, QStringLiteral("D"));
    if (*banco == 1 && digitoAgencia == QLatin1String("0"))
        digitoAgencia = QStringLiteral("X");
    // Sicredi overrides any digit found above, and its modality is left blank at the payee.
    if (*banco == 748)
        digitoAgencia = c.Variacao.trimmed();

    // Account digit: DIGITO, else what follows the "-" of the account number; the account keeps
    // only its number part either way.
    QString conta = NroConta.trimmed();
    QString digitoConta = c.Digito.trimmed();
    // For "12345-6" with an empty DIGITO, the digit becomes "6" and the account "12345". With
    // DIGITO "7", the digit stays "7" and the account is still "12345". An account without "-" is
    // kept whole.
    if (conta.contains(QLatin1Char('-'))) {
        if (digitoConta.isEmpty())
            digitoConta = SepararDigito(conta, QStringLiteral("D"));
        conta = SepararDigito(conta, QStringLiteral("N"));
    }

    frota::boleto::SlipBatch &b = ACBrBoleto1;
    // These members are read again later, for example NomeCedente for the e-mail text, and
    // NroConta now lacks its digit.
    NumeroBanco = *banco;
    NomeCedente = cedente;
    DigitoAgencia = digitoAgencia;
    DigitoConta = digitoConta;
    NroConta = conta;

    // An empty collection type leaves the batch's earlier value in place.
    if (!tipoCobranca->isEmpty())
        b.collectionType = *tipoCobranca;
    // Any value other than "240" selects CNAB 400; prepararBoletos always sets "240".
    b.layout = LayoutCNAB == QLatin1String("240") ? frota::boleto::CnabLayout::Cnab240
                                                   : frota::boleto::CnabLayout::Cnab400;
    b.options.homologation = BolHomologacao;
    b.options.printStandardMessage = BolImprimirMensagemPadrao;
    b.options.readPayeeFromReturn = BolLeCedenteRetorno;
    b.options.readFullNossoNumero = BolLerNossoNumeroCompleto;
    b.options.removeAccentsInRemittance = BolRemoveAcentosArqRemessa;
    b.bankName = c.BancNome;
    b.bankNumber = NumeroBanco;
    QString remessaArquivo = ArquivoRemessa;
    // Trailing separators are stripped so the last path part is taken as the file:
    // "C:/rem/CB01.rem/" gives folder "C:/rem" and file "CB01.rem".
    while (remessaArquivo.endsWith(QLatin1Char('/')) || remessaArquivo.endsWith(QLatin1Char('\\')))
        remessaArquivo.chop(1);
    const QFileInfo infoRemessa(remessaArquivo);
    b.remittanceFolder = remessaArquivo.isEmpty() ? QString() : infoRemessa.path();
    b.remittanceFile = infoRemessa.fileName();
    b.webServiceHttpLibrary = c.SslLib;

    frota::boleto::Payee &p = b.payee;
    // The transmission code follows the same layout choice as the batch.
    p.transmissionCode = LayoutCNAB == QLatin1String("240") ? c.CodTransmCnab240 : c.CodTransmCnab400;
    p.account.agency = SepararDigito(c.ContAgencia, QStringLiteral("N"));
    p.account.agencyDigit = DigitoAgencia;
    p.account.payeeCode = c.Contrato;
    p.account.agreement = c.Convenio;
    p.account.account = NroConta;
    p.account.accountDigit = DigitoConta;
    p.account.modality = NumeroBanco == 748 ? QString() : c.Variacao;
    p.name = NomeCedente;
    p.distribution = c.TipDist;
    p.titleCharacteristic = c.CaracTitulo;
    p.issueResponsibility = c.RepEmissao;
    p.portfolioType = c.TipCarteira;
    p.clientId = c.ClientId;
    p.clientSecret = c.ClientSecret;
    p.keyUser = c.KeyUser;
    if (email) {
        // The account's holder: its CNPJ, else that of the company owning the account.
        p.document = !c.Document.trimmed().isEmpty() ? c.Document : c.EmpCnpj;
        p.zip = c.EmpCep;
        p.district = c.EmpBairro;
        p.city = c.EmpCidade;
        p.street = c.EmpEndereco;
        p.state = c.EmpUf;
        p.phone = c.EmpFone1;
    } else {
        p.document = CnpjEmpresa;
        p.zip = CepEmpresa;
        p.district = BairroEmpresa;
        p.city = CidadeEmpresa;
        p.street = EnderecoEmpresa;
        p.state = UFEmpresa;
        p.phone = FoneEmpresa;
    }
    p.legalEntity = true;

    // The key is stored only after every step has succeeded; any exception above leaves it
    // cleared.
    carregada = chave;
}

// ---------------------------------------------------------------------------------------------
// The run

std::vector<ContaDaParcela> TDMPrint::lerContasBoleto()
{
    TDM1 &dm = dm1();
    DisconnectGuard desligar(dm.ADOCExecut);
    // Reads one row per installment matched by FiltroBoleto, with its bank account and whether it
    // is still open.
    std::vector<ContaDaParcela> contas = LerContasDasParcelas(dm.ADOQExecut, FiltroBoleto);
    if (contas.empty()) {
        throw ErroBoleto(QStringLiteral("Título %1 da empresa %2 sem parcelas para boleto.")
                             .arg(FiltroBoleto.Titulo)
                             .arg(FiltroBoleto.Empresa));
    }
    // A paid or written-off installment gets no slip: named pairs are refused when one of them
    // is closed; a whole title keeps its open installments and is refused when none is left.
    QStringList fechadas;
    for (const ContaDaParcela &p : contas)
        if (!p.Aberta)
            fechadas << QStringLiteral("%1 do título %2").arg(p.Parcela).arg(p.Titulo);
    const bool tituloInteiro = FiltroBoleto.Parcelas.empty();
    // Named pairs with one closed installment are refused. A whole title with three installments,
    // one closed, keeps two. If all three are closed, it is refused.
    if (!fechadas.isEmpty() && (!tituloInteiro || fechadas.size() == qsizetype(contas.size()))) {
        // With two arguments, %1 takes the plural "s" and %2 the list, so "Parcela", "paga" and
        // "baixada" agree in number.
        throw ErroBoleto(QStringLiteral("Parcela%1 %2 já paga%1 ou baixada%1: não se gera boleto de parcela fechada.")
                             .arg(fechadas.size() > 1 ? QStringLiteral("s") : QString(),
                                  fechadas.join(QStringLiteral(", "))));
    }
    // The list returned is never empty: an empty read, named pairs with a closed one and a title
    // with none open have all thrown above. prepararBoletos relies on this when it takes front().
    std::erase_if(contas, [](const ContaDaParcela &p) { return !p.Aberta; });
    return contas;
}

void TDMPrint::atualizarTituloBoleto()
{
    DisconnectGuard desligar(ADOCExecut);
    frota::db::StoredProc &sp = ADOSPAtuBoletoTit;
    sp.clearParameters();
    // A code that is not a number is sent as 0.
    sp.setParameter(QStringLiteral("@EMP"), inteiro(EmpresaTituloBoleto).value_or(0));
    sp.setParameter(QStringLiteral("@TIT"), inteiro(TituloBoleto).value_or(0));
    sp.setParameter(QStringLiteral("@USU"), CodUsuario);
    sp.setParameter(QStringLiteral("@TIP"), QStringLiteral("I"));
    // @CHE goes in as "S"; the procedure answers "N" (trimmed, any case) to refuse the title.
    sp.setParameter(QStringLiteral("@CHE"), QStringLiteral("S"), frota::db::ParamDirection::InputOutput);
    sp.setParameter(QStringLiteral("@MEN"), QString(), frota::db::ParamDirection::InputOutput);
    sp.execProc();
    if (sp.parameter(QStringLiteral("@CHE")).asString().trimmed().compare(QLatin1String("N"), Qt::CaseInsensitive) == 0) {
        QString mensagem = sp.parameter(QStringLiteral("@MEN")).asString().trimmed();
        // When the procedure gives no message, a default naming the title is used.
        if (mensagem.isEmpty())
            mensagem = QStringLiteral("O título %1 não pode ter boleto gerado agora.").arg(TituloBoleto);
        throw ErroBoleto(mensagem);
    }
}

void TDMPrint::verificarContaUnica(const std::vector<ContaDaParcela> &contas)
{
    // The caller must pass a non-empty list; lerContasBoleto guarantees one.
    const ContaDaParcela &primeira = contas.front();
    // Every installment is first checked for an account, so a missing account is reported before
    // any mismatch.
    for (const ContaDaParcela &p : contas) {
        if (p.NroConta.trimmed().isEmpty()) {
            throw ErroBoleto(QStringLiteral("Parcela %1 do título %2 sem conta bancária para boleto.")
                                 .arg(p.Parcela)
                                 .arg(p.Titulo));
        }
    }
    for (const ContaDaParcela &p : contas) {
        // Banks must match exactly, while accounts are compared trimmed and case-insensitively, so
        // " 123-4" equals "123-4".
        if (p.NroBanco != primeira.NroBanco
            || p.NroConta.trimmed().compare(primeira.NroConta.trimmed(), Qt::CaseInsensitive) != 0) {
            throw ErroBoleto(QStringLiteral("As parcelas selecionadas são de contas bancárias diferentes "
                                            "(banco %1 conta %2 e banco %3 conta %4): gere os boletos de "
                                            "cada conta separadamente.")
                                 .arg(primeira.NroBanco, primeira.NroConta, p.NroBanco, p.NroConta));
        }
    }
}

std::vector<ParcelaBoleto> TDMPrint::prepararBoletos(bool email)
{
    TDM1 &dm = dm1();
    std::vector<ContaDaParcela> contas = lerContasBoleto();
    {
        // The printed run brings a first installment without an account, overdue on the server,
        // or whose slip is past due up to date through the database first; the e-mail run only
        // one without an account.
        const ContaDaParcela &primeira = contas.front();
        // A slip with no valid due date counts as past due.
        const bool slipVencido = !primeira.VenBoleto.isValid() || QDate::currentDate() > primeira.VenBoleto;
        const bool semConta = primeira.NroConta.trimmed().isEmpty();
        // A printed run calls the procedure when the first installment has no account, a positive
        // Dia, or a slip due before today. An e-mail run calls it only for a missing account with
        // a nonzero title.
        if (email ? (semConta && primeira.Titulo != 0) : (semConta || primeira.Dia > 0 || slipVencido)) {
            TituloBoleto = QString::number(primeira.Titulo);
            EmpresaTituloBoleto = QString::number(primeira.Empresa);
            atualizarTituloBoleto();
            // The list is read again so the account checks below see what the procedure wrote; it
            // is not tested for the procedure a second time.
            contas = lerContasBoleto();
        }
    }
    verificarContaUnica(contas);

    // After verificarContaUnica, the first installment's bank and account stand for all of them.
    EmpresaBanco = contas.front().EmpresaBanco;
    NroBanco = contas.front().NroBanco;
    NroConta = contas.front().NroConta;
    ModoBoleto = email ? QStringLiteral("E") : QStringLiteral("I");
    LayoutCNAB = QStringLiteral("240");
    // Must come after the members above are set, since CarregarContaACBR builds its key and payee
    // from them.
    CarregarContaACBR();

    DisconnectGuard desligar(dm.ADOCExecut);
    return LerParcelasBoleto(dm.ADOQExecut, FiltroBoleto, email);
}

void TDMPrint::CarregarBoleto()
{
    // An empty selection is refused before any database access.
    if (FiltroBoleto.Vazio())
        throw ErroBoleto(QStringLiteral("Nenhuma parcela selecionada para boleto"));
    ClienteBoleto.clear();
    EnderecoSacado = {};
    // The titles are cleared because montarBoletos reads each new title back at index QtdBoletos,
    // counting from zero.
    ACBrBoleto1.clearTitles();
    montarBoletos(prepararBoletos(false), false, nullptr);
}

void TDMPrint::montarBoletos(const std::vector<ParcelaBoleto> &parcelas, bool email, QStringList *corpo)
{
    DisconnectGuard desligarExecut(ADOCExecut);
    DisconnectGuard desligarRelatorio(ADOCRelatorio);
    // The print and e-mail runs keep separate payer-address caches.
    std::array<QString, 6> &endereco = email ? EnderecoSacadoEmail : EnderecoSacado;

    std::vector<CodigosParcela> codigos;
    codigos.reserve(parcelas.size());
    QtdBoletos = 0;
    for (const ParcelaBoleto &p : parcelas) {
        TituloBoleto = QString::number(p.Titulo);
        EmpresaTituloBoleto = QString::number(p.Empresa);
        // The address is read again only on the first slip or when the customer changes.
        // Consecutive installments of one customer reuse it.
        if (p.Cliente != ClienteBoleto || QtdBoletos == 0) {
            ClienteBoleto = p.Cliente;
            endereco = LerEnderecoSacado(ADOQExecut, ClienteBoleto);
        }
        const std::vector<DetalheBoleto> detalhes = LerDetalhesBoleto(ADOQBolDetal, p.Empresa, p.Titulo);

        TTituloBoleto t;
        t.NumeroDocumento = p.Documento;
        t.EspecieDoc = QStringLiteral("DM");
        // The e-mail slips are marked as accepted; the printed ones are not.
        t.Aceite = email ? QStringLiteral("S") : QStringLiteral("N");
        t.Vencimento = p.VenBoleto;
        t.DataDocumento = p.DataTitulo;
        t.Carteira = p.Carteira;
        t.NossoNumero = p.NossoNro;
        t.ValorDocumento = p.Valor;
        t.NomeSacado = p.CliNome;
        t.CNPJCPF = p.DocPagador;
        t.Logradouro = endereco[0];
        t.Numero = endereco[1];
        t.Bairro = endereco[2];
        t.Cidade = endereco[3];
        t.UF = endereco[4];
        t.CEP = endereco[5];
        t.ValorAbatimento = Currency();
        t.ValorDesconto = Currency();
        // E-mail slips charge a fixed 0.50 a day; printed ones charge the installment's MoraDia.
        t.ValorMoraJuros = email ? Currency::parse(u"0.50").value() : p.MoraDia;
        // Due 10/03 gives interest from 11/03, discount and rebate dates 10/03, and protest 15/03.
        // Without a valid due date these dates are left unset.
        if (p.VenBoleto.isValid()) {
            t.DataMoraJuros = p.VenBoleto.addDays(1);
            t.DataDesconto = p.VenBoleto;
            t.DataAbatimento = p.VenBoleto;
            t.DataProtesto = p.VenBoleto.addDays(5);
        }
        t.PercentualMulta = p.Multa;
        t.Ocorrencia = QStringLiteral("01");
        t.Instrucao1 = QStringLiteral("00");
        t.Instrucao2 = QStringLiteral("06");
        t.Verso = false;
        t.Mensagem1 = p.ObsTitulo;
        t.Mensagem2 = p.ObsParcela;
        IncluirTituloBoleto(t, detalhes);

        QString erro;
        // The title just added sits at index QtdBoletos, because the titles were cleared and
        // exactly one is added per loop.
        const auto codes = ACBrBoleto1.codes(ACBrBoleto1.titles[size_t(QtdBoletos)], &erro);
        if (!codes) {
            throw ErroBoleto(QStringLiteral("Boleto da parcela %1 do título %2: %3")
                                 .arg(p.Parcela)
                                 .arg(p.Titulo)
                                 .arg(erro));
        }
        // The codes are also kept in members, so the last slip's values stay readable after the
        // loop.
        CodigoBarras = codes->barcode;
        NossoNumero = codes->nossoNumero;
        LinhaDigitavel = codes->digitableLine;
        codigos.push_back({p.Empresa, p.Titulo, p.Parcela, CodigoBarras, LinhaDigitavel, NossoNumero});

        if (corpo) {
            // The caller writes the first payer line. Later slips add a new payer line when the
            // customer name changes, and a separator when it does not.
            if (QtdBoletos > 0) {
                if (p.CliNome != SacadoEmail) {
                    SacadoEmail = p.CliNome;
                    *corpo << LinhaSacadoEmail(SacadoEmail);
                } else {
                    *corpo << SeparadorEmailBoleto();
                }
            }
            *corpo << LinhasBoletoEmail(p.Documento, p.VenBoleto, p.Valor, LinhaDigitavel);
        }
        // Counts the slips, and also serves as the next title index and the first-slip test above.
        ++QtdBoletos;
    }

    // Every slip was built: the codes go in together.
    GravarCodigosBoleto(ADOQExecut, codigos);
}

bool TDMPrint::IncluirTituloBoleto(const TTituloBoleto &a, const std::vector<DetalheBoleto> &detalhes)
{
    // Adds a title to the batch; montarBoletos reads it back by index to take its codes.
    frota::boleto::Title &t = ACBrBoleto1.createTitle();
    t.dueDate = a.Vencimento;
    t.documentDate = a.DataDocumento;
    t.documentNumber = a.NumeroDocumento;
    t.installment = 1;
    t.documentKind = a.EspecieDoc;
    t.accepted = a.Aceite == QLatin1String("S");
    // The logo is looked for and loaded from the same file.
    if (!ArquivoLogo.isEmpty() && QFileInfo(ArquivoLogo).isFile())
        t.companyLogo = ArquivoLogo;
    t.processingDate = QDateTime::currentDateTime();
    t.portfolio = a.Carteira;
    t.nossoNumero = a.NossoNumero;
    t.amount = a.ValorDocumento;
    t.payer.name = a.NomeSacado;
    // Document and ZIP keep only their digits.
    t.payer.document = SomenteNumeros(a.CNPJCPF);
    t.payer.street = a.Logradouro;
    t.payer.number = a.Numero;
    t.payer.district = a.Bairro;
    t.payer.city = a.Cidade;
    t.payer.state = a.UF;
    t.payer.zip = SomenteNumeros(a.CEP);
    t.rebateAmount = a.ValorAbatimento;
    t.paymentPlace = a.LocalPagamento;
    t.dailyInterest = a.ValorMoraJuros;
    t.discountAmount = a.ValorDesconto;
    t.discountKind = frota::boleto::DiscountKind::None;
    t.finePercent = a.PercentualMulta;
    t.interestKind = frota::boleto::InterestKind::AmountPerDay;
    t.interestDate = a.DataMoraJuros;
    t.discountDate = a.DataDesconto;
    t.rebateDate = a.DataAbatimento;
    t.protestDate = a.DataProtesto;
    // An occurrence code that is not recognized leaves the title's default occurrence.
    if (const auto ocorrencia = frota::boleto::occurrenceFromCode(a.Ocorrencia))
        t.occurrence = *ocorrencia;
    t.instruction1 = a.Instrucao1.trimmed();
    t.instruction2 = a.Instrucao2.trimmed();
    // Blank observations add no message lines.
    if (!a.Mensagem1.trimmed().isEmpty())
        t.messages << a.Mensagem1;
    if (!a.Mensagem2.trimmed().isEmpty())
        t.messages << a.Mensagem2;
    t.partialPayments = 1;
    t.partialPaymentKind = frota::boleto::PartialPayment::DivergentNotAccepted;
    t.minimumAmount = t.maximumAmount = t.minimumPercent = t.maximumPercent = Currency();

    // The detail total is reset for each title and is left in the member after the call.
    TotalDetalheBoleto = Currency();
    for (const DetalheBoleto &d : detalhes) {
        t.details << LinhaDetalheBoleto(d);
        TotalDetalheBoleto += d.Valor;
    }
    // A zero total adds no total line; otherwise two empty lines separate the details from it.
    if (TotalDetalheBoleto != Currency()) {
        t.details << QString() << QString() << LinhaTotalDetalheBoleto(TotalDetalheBoleto);
    }
    t.backPage = a.Verso;
    // Every failure here would come from the calls themselves; the result is always true.
    return true;
}

// ---------------------------------------------------------------------------------------------
// The printed slips

std::unique_ptr<frota::report::Report> TDMPrint::RelatorioBoletos(QString *erro)
{
    // Bank logos are looked for in "Logos/Colorido" of the application folder.
    const QString pasta = frota::applicationFile(QStringLiteral("Logos")) + QStringLiteral("/Colorido");
    // On failure, the free function returns no report and fills erro, which both callers raise.
    return ::RelatorioBoletos(ACBrBoleto1, pasta, erro);
}

bool TDMPrint::ImpressaoBoleto()
{
    // Builds every slip and writes their codes back before the report is made, so a print failure
    // does not undo the write-back.
    CarregarBoleto();
    QString erro;
    std::unique_ptr<frota::report::Report> relatorio = RelatorioBoletos(&erro);
    if (!relatorio)
        throw ErroBoleto(erro);
    return ImprimirRelatorio(*relatorio);
}

// ---------------------------------------------------------------------------------------------
// The slips by e-mail

void TDMPrint::BoletoEmail()
{
    if (FiltroBoleto.Vazio())
        throw ErroBoleto(QStringLiteral("Nenhuma parcela selecionada para boleto"));
    TDM1 &dm = dm1();
    ClienteBoleto.clear();
    EnderecoSacadoEmail = {};
    // An empty subject defaults to "Boleto".
    if (AssuntoEmail.isEmpty())
        AssuntoEmail = QStringLiteral("Boleto");
    ACBrBoleto1.clearTitles();

    // The login company's SMTP settings; nothing of the server is built into the program.
    std::optional<ConfiguracaoSmtp> smtp;
    {
        DisconnectGuard desligar(dm.ADOCExecut);
        smtp = LerConfiguracaoSmtp(dm.ADOQExecut, CodEmpresa);
    }
    // Without a configuration row every field is empty, and the server check below rejects it.
    const ConfiguracaoSmtp configuracao = smtp.value_or(ConfiguracaoSmtp());
    SmtpHost = configuracao.Servidor.trimmed();
    SmtpPorta = configuracao.Porta.trimmed();
    SmtpUsuario = configuracao.Usuario.trimmed();
    SmtpSenha = configuracao.Senha;
    // Only "N" turns implicit TLS off; an empty setting keeps it on.
    SmtpSSL = configuracao.ConexaoSegura.trimmed() != QLatin1String("N");
    if (SmtpPorta.isEmpty())
        SmtpPorta = QStringLiteral("465");
    if (SmtpHost.isEmpty() || SmtpUsuario.isEmpty())
        throw ErroBoleto(QStringLiteral("Servidor de e-mail não configurado"));
    // Blanks around the number are allowed and a sign is refused: " 587 " gives 587, while "+587"
    // or text gives 0 and fails the range check.
    const int porta = frota::ParseInt(SmtpPorta, frota::Blanks::Around, frota::Sign::Refused).value_or(0);
    if (porta <= 0 || porta > 65535)
        throw ErroBoleto(QStringLiteral("Porta do servidor de e-mail inválida: \"%1\".").arg(SmtpPorta));
    const QStringList destinatarios = frota::mail::splitAddresses(EmailDestino);
    if (destinatarios.isEmpty())
        throw ErroBoleto(QStringLiteral("Nenhum destinatário informado para o e-mail dos boletos."));
    for (const QString &d : destinatarios) {
        if (!frota::mail::isValidAddress(d))
            throw ErroBoleto(QStringLiteral("Endereço de e-mail inválido: \"%1\".").arg(d));
    }
    // The SMTP user doubles as the From address, so it must be a valid address itself.
    if (!frota::mail::isValidAddress(SmtpUsuario))
        throw ErroBoleto(QStringLiteral("O usuário do servidor de e-mail deve ser o endereço do remetente: \"%1\".")
                             .arg(SmtpUsuario));

    // All settings and addresses are checked before any slip is built or any code is written back.
    const std::vector<ParcelaBoleto> parcelas = prepararBoletos(true);
    QStringList corpo = InicioEmailBoleto(MensagemEmail, NomeCedente);
    // The first payer line goes before the slips; montarBoletos adds the next ones only when the
    // name changes.
    SacadoEmail = parcelas.empty() ? QString() : parcelas.front().CliNome;
    corpo << LinhaSacadoEmail(SacadoEmail);
    montarBoletos(parcelas, true, &corpo);

    // The message lasts for one e-mail, sent or not.
    MensagemEmail.clear();

    QString erro;
    std::unique_ptr<frota::report::Report> relatorio = RelatorioBoletos(&erro);
    if (!relatorio)
        throw ErroBoleto(erro);
    // An empty PDF counts as a failure, and erro carries the reason.
    const QByteArray pdf = PdfDoRelatorio(*relatorio, &erro);
    if (pdf.isEmpty())
        throw ErroBoleto(QStringLiteral("O PDF dos boletos não pôde ser gerado: %1").arg(erro));

    frota::mail::SmtpSettings s;
    s.host = SmtpHost;
    s.port = porta;
    s.implicitTls = SmtpSSL;
    s.user = SmtpUsuario;
    s.password = SmtpSenha;
    // The send is tried up to three times before its error is raised.
    s.attempts = 3;
    frota::mail::Message m;
    m.fromName = NomeFantasia;
    m.fromAddress = SmtpUsuario;
    m.to = destinatarios;
    m.subject = AssuntoEmail;
    m.body = corpo.join(QLatin1Char('\n'));
    m.attachments.push_back({QStringLiteral("boleto.pdf"), QByteArrayLiteral("application/pdf"), pdf});
    const frota::mail::SendResult enviado = frota::mail::send(s, m);
    if (!enviado.ok)
        throw ErroBoleto(enviado.error);
}

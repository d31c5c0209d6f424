// frota-autoridade-teste: a simulated NF-e/NFC-e/CT-e authority on 127.0.0.1, for trying the
// fiscal documents end to end without a real tax authority. It makes (or reuses) test
// certificates, writes an endpoint table that sends every service to itself, and answers by
// the chosen scenarios until it is stopped: the CT-e services (the table sends them to
// .../CTe/<UF>/<service>) by the CT-e scenario, every other request by the NF-e/NFC-e scenario.
#include <csignal>
#include <cstdio>
#include <mutex>
#include <pthread.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

#include "core/AppFolder.h"
#include "support/CteAuthority.h"
#include "support/LoopbackAuthority.h"
#include "support/NfeAuthority.h"
#include "support/TestPki.h"

namespace {

constexpr char kMarker[] = "; frota-autoridade-teste:";

void print(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The usage text: on the standard output when asked for (--help, exit 0), else on the standard
// error after the problem (exit 2).
int usage(const QString &problem = QString(), bool asked = false)
{
    if (!problem.isEmpty())
        std::fprintf(stderr, "%s\n\n", problem.toLocal8Bit().constData());
    std::fprintf(asked ? stdout : stderr, "%s",
                 "Uso: frota-autoridade-teste [--cenario NOME] [--cenario-cte NOME] [--porta N] [--pasta DIR]\n"
                 "                              [--enderecos ARQUIVO]\n"
                 "       frota-autoridade-teste --lista\n\n"
                 "Autoridade fiscal simulada, somente em 127.0.0.1. --lista mostra os cenários.\n"
                 "--cenario: o da NF-e e da NFC-e; --cenario-cte: o do CT-e (padrão de ambos: autoriza).\n"
                 "--pasta: certificados de teste (padrão: <pasta do programa>/autoridade-teste).\n"
                 "--enderecos: tabela de endereços a escrever (padrão: fiscal-endpoints.ini da pasta do\n"
                 "programa, se não existir ou se foi escrita por este programa).\n");
    return asked ? 0 : 2;
}

// A CT-e service: the table sends those to .../CTe/<UF>/<service>.
bool isCteRequest(const QByteArray &path)
{
    return path.startsWith("/CTe/");
}

QByteArray endpointTable(int port)
{
    const QStringList states = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    const QStringList nfe = {"NFeAutorizacao4", "NFeRetAutorizacao4", "NFeConsultaProtocolo4", "NFeInutilizacao4",
                             "NFeStatusServico4", "NFeRecepcaoEvento4"};
    const QStringList cte = {"CTeRecepcaoSincV4", "CTeConsultaV4", "CTeStatusServicoV4", "CTeRecepcaoEventoV4"};
    const QString base = QStringLiteral("https://127.0.0.1:%1").arg(port);
    QString text = QString::fromLatin1(kMarker)
                   + QStringLiteral(" endereços de teste, todos em %1. Apague este arquivo para voltar aos "
                                    "endereços reais.\n")
                         .arg(base);
    for (const QString &environment : {QStringLiteral("Producao"), QStringLiteral("Homologacao")}) {
        for (const QString &model : {QStringLiteral("NFe"), QStringLiteral("NFCe"), QStringLiteral("CTe")}) {
            QStringList places = states;
            if (model == QLatin1String("NFe"))
                places << QStringLiteral("AN");
            for (const QString &uf : places) {
                text += QStringLiteral("\n[%1.%2.%3]\n").arg(model, uf, environment);
                for (const QString &service : model == QLatin1String("CTe") ? cte : nfe)
                    text += QStringLiteral("%1=%2/%3/%4/%1\n").arg(service, base, model, uf);
                if (model == QLatin1String("NFCe")) {
                    text += QStringLiteral("QRCode=%1/NFCe/%2/qrcode\n").arg(base, uf);
                    text += QStringLiteral("urlChave=%1/NFCe/%2/consulta\n").arg(base, uf);
                }
            }
        }
    }
    return text.toUtf8();
}

} // namespace

int main(int argc, char **argv)
{
    // The stop signals are taken by the main thread alone (the server's threads inherit the mask).
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QString scenarioName = QStringLiteral("autoriza");
    QString cteScenarioName = QStringLiteral("autoriza");
    QString folder = frota::applicationFolder() + QStringLiteral("/autoridade-teste");
    QString tableFile;
    int port = 0;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            return usage(QString(), true);
        } else if (a == QLatin1String("--lista")) {
            print(QStringLiteral("Cenários da NF-e e da NFC-e (--cenario):"));
            for (const QString &name : frota::test::NfeScenario::names())
                print(QStringLiteral("%1\n    %2").arg(name, frota::test::NfeScenario::describe(name)));
            print(QString());
            print(QStringLiteral("Cenários do CT-e (--cenario-cte):"));
            for (const QString &name : frota::test::CteScenario::names())
                print(QStringLiteral("%1\n    %2").arg(name, frota::test::CteScenario::describe(name)));
            return 0;
        } else if (a == QLatin1String("--cenario") && hasValue) {
            scenarioName = args[++i];
            if (!frota::test::NfeScenario::names().contains(scenarioName))
                return usage(QStringLiteral("Cenário desconhecido: %1 (veja --lista).").arg(scenarioName));
        } else if (a == QLatin1String("--cenario-cte") && hasValue) {
            cteScenarioName = args[++i];
            if (!frota::test::CteScenario::names().contains(cteScenarioName))
                return usage(QStringLiteral("Cenário de CT-e desconhecido: %1 (veja --lista).").arg(cteScenarioName));
        } else if (a == QLatin1String("--porta") && hasValue) {
            bool ok = false;
            port = args[++i].toInt(&ok);
            if (!ok || port < 0 || port > 65535)
                return usage(QStringLiteral("Porta inválida: %1").arg(args[i]));
        } else if (a == QLatin1String("--pasta") && hasValue) {
            folder = args[++i];
        } else if (a == QLatin1String("--enderecos") && hasValue) {
            tableFile = args[++i];
        } else {
            return usage(QStringLiteral("Opção desconhecida ou sem valor: %1").arg(a));
        }
    }

    if (!QDir().mkpath(folder)) {
        print(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder));
        return 1;
    }
    const frota::test::TestPki pki(folder, true);
    if (!pki.ok()) {
        print(QStringLiteral("Os certificados de teste não puderam ser criados: %1").arg(pki.error()));
        return 1;
    }
    frota::test::LoopbackAuthority authority(pki.serverPem(), pki.serverKey(), pki.caPem(), port);
    if (!authority.ok()) {
        print(QStringLiteral("A autoridade de teste não pôde abrir a porta: %1").arg(authority.error()));
        return 1;
    }

    // The endpoint table: the application folder's, unless someone else's is there.
    QString note;
    if (tableFile.isEmpty()) {
        tableFile = frota::applicationFile(QStringLiteral("fiscal-endpoints.ini"));
        QFile existing(tableFile);
        if (existing.exists() && (!existing.open(QIODevice::ReadOnly) || !existing.readLine().startsWith(kMarker))) {
            note = QStringLiteral(" (a pasta do programa já tem uma tabela própria, que não foi trocada; copie esta para lá "
                                  "para usar a autoridade de teste)");
            tableFile = QDir(folder).filePath(QStringLiteral("fiscal-endpoints.ini"));
        }
    }
    QFile table(tableFile);
    if (!table.open(QIODevice::WriteOnly | QIODevice::Truncate) || table.write(endpointTable(authority.port())) < 0) {
        print(QStringLiteral("Não foi possível escrever %1.").arg(tableFile));
        return 1;
    }
    table.close();

    frota::test::NfeScenario scenario(scenarioName);
    frota::test::CteScenario cteScenario(cteScenarioName);
    std::mutex printing;
    authority.setResponder([&](const frota::test::AuthorityRequest &request) {
        const bool cte = isCteRequest(request.path);
        const frota::test::AuthorityAnswer answer = cte ? cteScenario.answer(request) : scenario.answer(request);
        const QString summary = cte ? cteScenario.lastSummary() : scenario.lastSummary();
        std::lock_guard<std::mutex> lock(printing);
        print(QStringLiteral("%1  %2  %3%4")
                  .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")),
                       QString::fromLatin1(request.path), summary,
                       answer.delayMs > 0 ? QStringLiteral(" (resposta em %1 s)").arg(answer.delayMs / 1000) : QString()));
        return answer;
    });

    print(QStringLiteral("Autoridade fiscal de teste em %1 (somente 127.0.0.1). NF-e e NFC-e: cenário \"%2\": %3.")
              .arg(authority.url(QString()), scenario.name(), frota::test::NfeScenario::describe(scenario.name())));
    print(QStringLiteral("CT-e: cenário \"%1\": %2.")
              .arg(cteScenario.name(), frota::test::CteScenario::describe(cteScenario.name())));
    print(QStringLiteral("Certificado da empresa: %1 (senha \"%2\", série %3, CNPJ %4).")
              .arg(pki.companyPfx(), frota::test::TestPki::password(), frota::test::TestPki::companySerial(),
                   frota::test::TestPki::companyCnpj()));
    print(QStringLiteral("Autoridade certificadora do servidor (a confiar no cliente): %1").arg(pki.caPem()));
    print(QStringLiteral("Tabela de endereços: %1%2").arg(tableFile, note));
    print(QStringLiteral("Ctrl+C encerra."));

    int received = 0;
    sigwait(&stopSignals, &received);
    print(QStringLiteral("Encerrada."));
    return 0;
}

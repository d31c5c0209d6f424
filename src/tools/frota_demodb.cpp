// frota-demodb: creates the embedded databases of a new installation in the application folder
// (FROTA_HOME, or the executable's folder): frota.db, and suporte.db from its schema when it is
// missing. An existing frota.db is never touched.
//
//     frota-demodb                                        frota.db with the demo data
//                                                         (login ADMIN, password 123)
//     frota-demodb --empty --user NOME --password SENHA
//                  --empresa NOME --cnpj CNPJ --cidade CIDADE --uf UF
//                                                         frota.db for a real installation:
//                                                         that administrator, with every right
//                                                         of the fleet module, and that company
//                                                         with the few rows every register
//                                                         needs (see addCompany)
//
// Both files are made by the program's database layer, so their CI_AS indexes are built with
// the collation every connection of the program uses. Each is built under a temporary name and
// put in place by an operation that fails when the file exists, so a file another program made
// meanwhile is left as it is.

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "core/AppFolder.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionDescription.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/db/SqliteSupport.h"

namespace {

using frota::db::Connection;
using frota::db::ConnectionDescription;
using frota::db::DbError;

const QString kSchema = QStringLiteral(":/db/sqlite/schema.sql");
const QString kDemo = QStringLiteral(":/db/sqlite/demo.sql");
const QString kSupport = QStringLiteral(":/db/sqlite/suporte.sql");

// The columns' sizes in the schema.
constexpr int kUserLength = 50;
constexpr int kPasswordLength = 20;
constexpr int kCompanyLength = 50;
constexpr int kCityLength = 50;

const char *const kUsage =
    "Uso: frota-demodb\n"
    "         banco de demonstração (login ADMIN, senha 123)\n"
    "     frota-demodb --empty --user NOME --password SENHA --empresa NOME --cnpj CNPJ --cidade CIDADE --uf UF\n"
    "         banco de uma instalação real: o administrador, a empresa e o mínimo que os cadastros pedem\n"
    "\n"
    "Cria frota.db (e suporte.db, quando falta) na pasta do programa: a pasta dos executáveis,\n"
    "ou FROTA_HOME quando definida. Um frota.db existente nunca é alterado.\n"
    "Saída: 0 criado, 1 frota.db já existe, 2 opção inválida ou erro do banco.\n";

void say(const QString &text)
{
    std::fprintf(stderr, "frota-demodb: %s\n", qPrintable(text));
}

QString readScript(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("não foi possível ler %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

// The company of an empty database.
struct Company {
    QString name;
    QString cnpj;   // as "12.345.678/0001-95"
    QString city;
    QString uf;
};

// The 14 digits of a CNPJ typed with or without its punctuation, when its two check digits are
// right (the Receita Federal rule: weights 5..2, 9..2 and then 6..2, 9..2, modulo 11).
std::optional<QString> cnpjDigits(const QString &typed)
{
    QString digits;
    for (const QChar c : typed) {
        if (c.isDigit())
            digits += c;
        else if (c != QLatin1Char('.') && c != QLatin1Char('/') && c != QLatin1Char('-') && c != QLatin1Char(' '))
            return std::nullopt;
    }
    if (digits.size() != 14 || digits.count(digits.at(0)) == 14)
        return std::nullopt;
    const auto check = [&](int length) {
        int sum = 0;
        int weight = length - 7;   // 5 for the first digit, 6 for the second
        for (int i = 0; i < length; ++i) {
            sum += digits.at(i).digitValue() * weight;
            weight = weight == 2 ? 9 : weight - 1;
        }
        const int rest = sum % 11;
        return rest < 2 ? 0 : 11 - rest;
    };
    if (check(12) != digits.at(12).digitValue() || check(13) != digits.at(13).digitValue())
        return std::nullopt;
    return digits;
}

const QStringList kUfs = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                          "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

void removeDatabaseFiles(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// The administrator of an empty database: an active user with every right of the fleet module.
void addAdministrator(Connection &connection, const QString &user, const QString &password)
{
    frota::db::Query q(connection);
    q.setSql(QStringLiteral("INSERT INTO USUARIO (USUCOD, USUARIO, USUSENHA, USUCHEC, USUNIV, PESQT, ATIVO) "
                            "VALUES (1, :USU, :SEN, 'N', 1, 'N', 'S');"
                            "INSERT INTO ACESSO (USUCOD, MODULO, USUACESSA, CONSULT, INCLUIR, ALTERAR, EXCLUIR) "
                            "VALUES (1, 64, 'S', 'S', 'S', 'S', 'S')"));
    q.bind(QStringLiteral("USU"), user);
    q.bind(QStringLiteral("SEN"), password);
    q.execSQL();   // one batch: both rows or none
}

// The company of an empty database, with what every register of the program needs and no
// window of it adds (the company's other programs keep these registers where there are any):
// the company, the administrator's access to it, one vehicle type, the status "Em uso" (1, the
// status of a vehicle in use), one payment form, and the company itself as the supplier of its
// own tank. Fuel types, vehicles, brands, models and colours are entered in the program.
void addCompany(Connection &connection, const Company &company)
{
    frota::db::Query q(connection);
    q.setSql(QStringLiteral(
        "INSERT INTO EMPRESA (EMPCODIGO, EMPNOME, EMPFANTASIA, PRIMARIA, EMPCIDADE, EMPUF, EMPCNPJ) "
        "VALUES (1, :NOME, :NOME, 'S', :CID, :UF, :CNPJ);"
        "INSERT INTO USUARIO_EMPRESA (USUCOD, EMPCODIGO) VALUES (1, 1);"
        "INSERT INTO MAQUINAS_TIPO (MAQTIPID, MAQTIPDE) VALUES (1, 'Veículo');"
        "INSERT INTO MAQUINAS_STATUS (MAQSTAID, MAQSTADE) VALUES (1, 'Em uso');"
        "INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO) VALUES (1, 'Dinheiro');"
        "INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO, CLIECIDADE, CLIEUF, CLIEFISIJUR, CLIECNPJ) "
        "VALUES (1, :NOME, 2, 'L', :CID, :UF, 'J', :CNPJ)"));
    q.bind(QStringLiteral("NOME"), company.name);
    q.bind(QStringLiteral("CID"), company.city);
    q.bind(QStringLiteral("UF"), company.uf);
    q.bind(QStringLiteral("CNPJ"), company.cnpj);
    q.execSQL();   // one batch: every row or none
}

// The main database, built in a temporary file beside the target that takes the final name only
// when complete: a failure leaves nothing behind, and a file that appeared meanwhile is not
// replaced (false).
bool createMainDatabase(const QString &target, const std::function<void(Connection &)> &fill)
{
    const QString temporary = QFileInfo(target).absoluteDir().filePath(
        QStringLiteral(".frota.db.demo-%1").arg(QCoreApplication::applicationPid()));
    removeDatabaseFiles(temporary);
    try {
        Connection connection(QStringLiteral("frota-demodb"),
                              std::make_shared<const ConnectionDescription>(ConnectionDescription::sqlite(temporary, kSchema)));
        fill(connection);
        connection.setDisconnected();
    } catch (...) {
        removeDatabaseFiles(temporary);
        throw;
    }
    return frota::db::sqlite::placeNewFile(temporary, target);
}

struct Options {
    bool help = false;
    bool empty = false;
    QString user;
    QString password;
    Company company;
    QStringList given;   // the options with a value that were given
};

// nullopt (after saying why) when the command line is wrong.
std::optional<Options> readOptions(const QStringList &arguments)
{
    Options o;
    const QStringList withValue = {"--user", "--password", "--empresa", "--cnpj", "--cidade", "--uf"};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a == QLatin1String("--empty")) {
            o.empty = true;
        } else if (withValue.contains(a) && i + 1 < arguments.size()) {
            const QString value = arguments.at(++i);
            o.given << a;
            if (a == QLatin1String("--user"))
                o.user = value;
            else if (a == QLatin1String("--password"))
                o.password = value;
            else if (a == QLatin1String("--empresa"))
                o.company.name = value.trimmed();
            else if (a == QLatin1String("--cnpj"))
                o.company.cnpj = value;
            else if (a == QLatin1String("--cidade"))
                o.company.city = value.trimmed();
            else
                o.company.uf = value.trimmed().toUpper();
        } else {
            say(withValue.contains(a) ? QStringLiteral("falta o valor de %1").arg(a)
                                      : QStringLiteral("opção desconhecida: %1").arg(a));
            return std::nullopt;
        }
    }
    if (o.help)
        return o;
    if (!o.empty) {
        if (!o.given.isEmpty()) {
            say(QStringLiteral("%1 só vale com --empty").arg(o.given.first()));
            return std::nullopt;
        }
        return o;
    }
    if (o.user.trimmed().isEmpty() || o.password.isEmpty()) {
        say(QStringLiteral("--empty pede --user e --password, nenhum deles vazio"));
        return std::nullopt;
    }
    if (o.user.size() > kUserLength || o.password.size() > kPasswordLength) {
        say(QStringLiteral("o usuário tem no máximo %1 caracteres, a senha no máximo %2")
                .arg(kUserLength)
                .arg(kPasswordLength));
        return std::nullopt;
    }
    if (o.company.name.isEmpty() || o.company.cnpj.isEmpty() || o.company.city.isEmpty() || o.company.uf.isEmpty()) {
        say(QStringLiteral("--empty pede a empresa: --empresa, --cnpj, --cidade e --uf, nenhum deles vazio"));
        return std::nullopt;
    }
    if (o.company.name.size() > kCompanyLength || o.company.city.size() > kCityLength) {
        say(QStringLiteral("o nome da empresa e a cidade têm no máximo %1 caracteres").arg(kCompanyLength));
        return std::nullopt;
    }
    const std::optional<QString> digits = cnpjDigits(o.company.cnpj);
    if (!digits) {
        say(QStringLiteral("CNPJ inválido: %1").arg(o.company.cnpj));
        return std::nullopt;
    }
    o.company.cnpj = QStringLiteral("%1.%2.%3/%4-%5")
                         .arg(digits->mid(0, 2), digits->mid(2, 3), digits->mid(5, 3), digits->mid(8, 4), digits->mid(12, 2));
    if (!kUfs.contains(o.company.uf)) {
        say(QStringLiteral("UF inválida: %1").arg(o.company.uf));
        return std::nullopt;
    }
    for (const QString &text : {o.user, o.password, o.company.name, o.company.city}) {
        if (!frota::db::wellFormed(text)) {
            say(QStringLiteral("o usuário, a senha, a empresa ou a cidade tem caracteres que não podem ser gravados"));
            return std::nullopt;
        }
    }
    return o;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = readOptions(QCoreApplication::arguments());
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (options->help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const QString folder = frota::applicationFolder();
    if (!QDir().mkpath(folder)) {
        say(QStringLiteral("não foi possível criar a pasta %1").arg(folder));
        return 2;
    }
    const QString mainFile = QDir(folder).filePath(QStringLiteral("frota.db"));
    const QString supportFile = QDir(folder).filePath(QStringLiteral("suporte.db"));

    if (QFileInfo::exists(mainFile)) {
        say(QStringLiteral("%1 já existe; nada foi alterado.").arg(mainFile));
        return 1;
    }
    try {
        bool created = false;
        if (options->empty) {
            created = createMainDatabase(mainFile, [&](Connection &c) {
                addAdministrator(c, options->user, options->password);
                addCompany(c, options->company);
            });
        } else {
            created = createMainDatabase(mainFile, [](Connection &c) {
                frota::db::Query demo(c);
                demo.setSql(readScript(kDemo));
                demo.execSQL();   // one batch: all the demo rows or none
            });
        }
        if (!created) {
            say(QStringLiteral("%1 foi criado por outro programa enquanto isso; ficou como estava.").arg(mainFile));
            return 1;
        }
        if (options->empty)
            say(QStringLiteral("criado %1 com a empresa %2 e o administrador %3").arg(mainFile, options->company.name, options->user));
        else
            say(QStringLiteral("criado %1 com os dados de demonstração (login ADMIN, senha 123)").arg(mainFile));
        if (!QFileInfo::exists(supportFile) && frota::db::sqlite::createDatabaseFile(supportFile, kSupport))
            say(QStringLiteral("criado %1").arg(supportFile));
    } catch (const DbError &e) {
        say(e.message());
        return 2;
    }
    return 0;
}

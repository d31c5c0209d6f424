// frota-configdb: writes the database configuration "ConfigDB.ini" (section "Config") with its
// values scrambled by CodificarTexto, the way the program reads them back.
//
//   frota-configdb [--output FILE] [--server S] [--catalog C] [--user U] [--password P]
//                  [--provider 1|2] [--conf6 V] [--conf7 V]
//                  [--section S] [--key K --value V]...
//
// Only the keys given are written; the rest of an existing file stays as it was. --section
// chooses the section of the --key/--value pairs that follow it (default "Config"). Every
// value is checked to read back unchanged before the file is touched.
#include <algorithm>

#include <QCoreApplication>
#include <QList>
#include <QTextStream>

#include <cstdio>

#include "Padrao/UFunctions.h"
#include "core/AppFolder.h"
#include "platform/ini/IniFile.h"

namespace {

struct Setting {
    QString section;
    QString key;
    QString plain;
};

const char *const kUsage =
    "Uso: frota-configdb [opções]\n"
    "Grava o arquivo de configuração do banco de dados (ConfigDB.ini), com os valores codificados.\n"
    "\n"
    "  --output ARQUIVO   arquivo a gravar (padrão: ConfigDB.ini na pasta do programa)\n"
    "  --server VALOR     servidor do banco (conf1; vazio usa o banco embutido)\n"
    "  --catalog VALOR    banco de dados (conf2)\n"
    "  --user VALOR       usuário (conf3)\n"
    "  --password VALOR   senha (conf4)\n"
    "  --provider 1|2     provedor (conf8)\n"
    "  --conf6 VALOR, --conf7 VALOR\n"
    "  --section SEÇÃO    seção das chaves seguintes (padrão: Config)\n"
    "  --key CHAVE --value VALOR   grava uma chave qualquer (repetível)\n"
    "  --help             mostra esta ajuda\n"
    "\n"
    "Só as chaves informadas são gravadas; o resto do arquivo é mantido.\n";

int fail(const QString &message, int code = 1)
{
    QTextStream(stderr) << "frota-configdb: " << message << Qt::endl;
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);

    const QList<std::pair<QString, QString>> named = {
        {QStringLiteral("--server"), QStringLiteral("conf1")},  {QStringLiteral("--catalog"), QStringLiteral("conf2")},
        {QStringLiteral("--user"), QStringLiteral("conf3")},    {QStringLiteral("--password"), QStringLiteral("conf4")},
        {QStringLiteral("--conf6"), QStringLiteral("conf6")},   {QStringLiteral("--conf7"), QStringLiteral("conf7")},
        {QStringLiteral("--provider"), QStringLiteral("conf8")},
    };
    const QString configSection = QStringLiteral("Config");

    QString output;
    QString section = configSection;
    QString pendingKey;
    QList<Setting> settings;

    for (qsizetype i = 0; i < args.size(); ++i) {
        QString option = args[i];
        QString value;
        bool hasValue = false;
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            QTextStream(stdout) << QString::fromUtf8(kUsage);
            return 0;
        }
        const qsizetype eq = option.indexOf(u'=');
        if (option.startsWith(QLatin1String("--")) && eq > 0) {
            value = option.mid(eq + 1);
            option = option.left(eq);
            hasValue = true;
        } else if (i + 1 < args.size()) {
            value = args[++i];
            hasValue = true;
        }
        if (!option.startsWith(QLatin1String("--")))
            return fail(QStringLiteral("argumento inesperado: %1\n%2").arg(option, QString::fromUtf8(kUsage)), 2);
        if (!hasValue)
            return fail(QStringLiteral("falta o valor de %1").arg(option), 2);

        const auto it = std::find_if(named.begin(), named.end(), [&](const auto &n) { return n.first == option; });
        if (it != named.end()) {
            if (option == QLatin1String("--provider") && value != QLatin1String("1") && value != QLatin1String("2"))
                return fail(QStringLiteral("--provider deve ser 1 ou 2, não \"%1\"").arg(value), 2);
            settings.append({configSection, it->second, value});
        } else if (option == QLatin1String("--output")) {
            output = value;
        } else if (option == QLatin1String("--section")) {
            section = value;
        } else if (option == QLatin1String("--key")) {
            if (!pendingKey.isNull())
                return fail(QStringLiteral("--key %1 sem --value").arg(pendingKey), 2);
            pendingKey = value;
        } else if (option == QLatin1String("--value")) {
            if (pendingKey.isNull())
                return fail(QStringLiteral("--value sem --key antes"), 2);
            settings.append({section, pendingKey, value});
            pendingKey = QString();
        } else {
            return fail(QStringLiteral("opção desconhecida: %1\n%2").arg(option, QString::fromUtf8(kUsage)), 2);
        }
    }
    if (!pendingKey.isNull())
        return fail(QStringLiteral("--key %1 sem --value").arg(pendingKey), 2);
    if (settings.isEmpty())
        return fail(QStringLiteral("nenhum valor a gravar\n%1").arg(QString::fromUtf8(kUsage)), 2);
    if (output.isEmpty())
        output = frota::applicationFile(QStringLiteral("ConfigDB.ini"));

    QString error;
    frota::IniWriter writer(output);
    if (!writer.load(&error))
        return fail(error);
    for (const Setting &s : settings) {
        if (!writer.setValue(s.section, s.key, CodificarTexto(s.plain), &error))
            return fail(error, 2);
    }

    // The reader trims values, drops enclosing quotes and the scrambler knows a fixed set of
    // characters: refuse what would not come back as it was typed.
    const frota::IniFile check = frota::IniFile::fromData(writer.data());
    for (const Setting &s : settings) {
        if (CodificarTexto(check.readString(s.section, s.key)) != s.plain) {
            return fail(QStringLiteral("o valor de %1/%2 não pode ser gravado como foi informado (caracteres não "
                                       "suportados, ou brancos ou aspas nas pontas); nada foi gravado")
                            .arg(s.section, s.key), 2);
        }
    }
    if (!writer.save(&error))
        return fail(error);
    QTextStream(stdout) << "Gravado: " << output << Qt::endl;
    return 0;
}

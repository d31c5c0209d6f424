#include "platform/report/ReportTemplate.h"

#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace frota::report {

namespace {

struct ParseError {
    QString text;
    bool inBase = false;  // the text already names the base template it is about
};

[[noreturn]] void fail(const QString &text)
{
    throw ParseError{text};
}

class Parser {
public:
    Template run(const QJsonObject &root)
    {
        Template t;
        t.name = string(root, "name", "modelo");
        m_where = t.name;
        t.title = string(root, "caption", "modelo");
        if (root.contains("page"))
            t.page = page(object(root, "page", "modelo"));
        t.previewZoom = choice<PreviewZoom>(root, "preview", "modelo", PreviewZoom::PageWidth,
                                            {{"pageWidth", PreviewZoom::PageWidth}, {"100%", PreviewZoom::Actual}});
        if (root.contains("font"))
            m_defaultFont = font(object(root, "font", "modelo"), m_defaultFont, "modelo");
        t.main = section(root, true);
        if (t.title.isEmpty())
            t.title = t.name;
        return t;
    }

private:
    FontSpec m_defaultFont;
    QSet<QString> m_names;
    QString m_where;

    static QString ctx(const QString &where) { return where.isEmpty() ? QStringLiteral("modelo") : where; }

    QJsonObject object(const QJsonObject &o, const char *key, const QString &where)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isObject())
            fail(QStringLiteral("%1: \"%2\" deve ser um objeto.").arg(ctx(where), QLatin1String(key)));
        return v.toObject();
    }

    QString string(const QJsonObject &o, const char *key, const QString &where, const QString &def = {})
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return def;
        if (!v.isString())
            fail(QStringLiteral("%1: \"%2\" deve ser um texto.").arg(ctx(where), QLatin1String(key)));
        return v.toString();
    }

    double number(const QJsonObject &o, const char *key, const QString &where, double def, bool required = false)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) {
            if (required)
                fail(QStringLiteral("%1: falta \"%2\".").arg(ctx(where), QLatin1String(key)));
            return def;
        }
        if (!v.isDouble())
            fail(QStringLiteral("%1: \"%2\" deve ser um número.").arg(ctx(where), QLatin1String(key)));
        const double d = v.toDouble();
        if (d < 0 || d > 100000)
            fail(QStringLiteral("%1: \"%2\" fora dos limites.").arg(ctx(where), QLatin1String(key)));
        return d;
    }

    bool boolean(const QJsonObject &o, const char *key, const QString &where, bool def)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return def;
        if (!v.isBool())
            fail(QStringLiteral("%1: \"%2\" deve ser true ou false.").arg(ctx(where), QLatin1String(key)));
        return v.toBool();
    }

    template <typename E>
    E choice(const QJsonObject &o, const char *key, const QString &where, E def,
             std::initializer_list<std::pair<const char *, E>> options)
    {
        const QString s = string(o, key, where);
        if (s.isEmpty())
            return def;
        for (const auto &[text, value] : options)
            if (s.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
                return value;
        fail(QStringLiteral("%1: valor \"%2\" inválido para \"%3\".").arg(ctx(where), s, QLatin1String(key)));
    }

    QColor color(const QJsonObject &o, const char *key, const QString &where, const QColor &def)
    {
        const QString s = string(o, key, where);
        if (s.isEmpty())
            return def;
        QColor c = QColor::fromString(s);
        if (!c.isValid())
            fail(QStringLiteral("%1: cor \"%2\" inválida.").arg(ctx(where), s));
        return c;
    }

    PageSetup page(const QJsonObject &o)
    {
        PageSetup p;
        if (o.contains("roll")) {
            p.roll = true;
            p.width = number(o, "roll", "page", 76, true);
            if (p.width < 20)
                fail(QStringLiteral("page: largura da bobina muito pequena."));
            p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = 0;
        } else if (o.contains("width") || o.contains("height")) {
            // Paper of the template's own size (label stocks, half sheets).
            if (o.contains("size") || o.contains("orientation"))
                fail(QStringLiteral("page: use \"width\" e \"height\" ou \"size\", não os dois."));
            p.custom = true;
            p.width = number(o, "width", "page", 0, true);
            p.height = number(o, "height", "page", 0, true);
            if (p.width < 20 || p.height < 20 || p.width > 2000 || p.height > 2000)
                fail(QStringLiteral("page: papel de %1 x %2 mm fora dos limites (20 a 2000 mm).").arg(p.width).arg(p.height));
        } else {
            const QString size = string(o, "size", "page", "A4");
            if (size.compare("A4", Qt::CaseInsensitive) != 0)
                fail(QStringLiteral("page: tamanho de papel \"%1\" não suportado (use A4, roll ou width e height).").arg(size));
            p.landscape = choice<bool>(o, "orientation", "page", false,
                                       {{"portrait", false}, {"landscape", true}});
            p.width = p.landscape ? 297 : 210;
            p.height = p.landscape ? 210 : 297;
        }
        if (o.contains("margins")) {
            const QJsonValue mv = o.value("margins");
            double m[4];
            if (mv.isDouble()) {
                m[0] = m[1] = m[2] = m[3] = mv.toDouble();
            } else if (mv.isArray() && mv.toArray().size() == 4) {
                const QJsonArray a = mv.toArray();
                for (int i = 0; i < 4; ++i) {
                    if (!a.at(i).isDouble())
                        fail(QStringLiteral("page: margens devem ser números."));
                    m[i] = a.at(i).toDouble();
                }
            } else {
                fail(QStringLiteral("page: \"margins\" deve ser um número ou quatro números."));
            }
            for (double v : m)
                if (v < 0 || v > 100)
                    fail(QStringLiteral("page: margem fora dos limites."));
            p.marginLeft = m[0];
            p.marginTop = m[1];
            p.marginRight = m[2];
            p.marginBottom = m[3];
        }
        if (p.marginLeft + p.marginRight >= p.width - 5)
            fail(QStringLiteral("page: margens maiores que o papel."));
        if (!p.roll && p.marginTop + p.marginBottom >= p.height - 5)
            fail(QStringLiteral("page: margens maiores que o papel."));
        return p;
    }

    FontSpec font(const QJsonObject &o, FontSpec base, const QString &where)
    {
        base.family = string(o, "family", where, base.family);
        base.size = number(o, "size", where, base.size);
        if (base.size < 1 || base.size > 200)
            fail(QStringLiteral("%1: tamanho de fonte inválido.").arg(where));
        base.bold = boolean(o, "bold", where, base.bold);
        base.italic = boolean(o, "italic", where, base.italic);
        base.underline = boolean(o, "underline", where, base.underline);
        return base;
    }

    void claim(const QString &name, const QString &where)
    {
        if (name.isEmpty())
            return;
        if (m_names.contains(name))
            fail(QStringLiteral("%1: nome \"%2\" repetido.").arg(where, name));
        m_names.insert(name);
    }

    Section section(const QJsonObject &o, bool main)
    {
        Section s;
        s.pipeline = string(o, "dataPipeline", m_where);
        if (o.value("title").isObject())
            s.title = band(object(o, "title", "title"), BandKind::Title);
        if (o.contains("pageHeader")) {
            if (!main)
                fail(QStringLiteral("%1: sub-relatório não tem cabeçalho de página.").arg(m_where));
            s.pageHeader = band(object(o, "pageHeader", "pageHeader"), BandKind::PageHeader);
        }
        s.reprintTitle = boolean(o, "reprintTitle", m_where, false);
        if (o.contains("groups")) {
            if (!o.value("groups").isArray())
                fail(QStringLiteral("%1: \"groups\" deve ser uma lista.").arg(m_where));
            for (const QJsonValue &gv : o.value("groups").toArray()) {
                if (!gv.isObject())
                    fail(QStringLiteral("%1: cada grupo deve ser um objeto.").arg(m_where));
                const QJsonObject go = gv.toObject();
                Group g;
                g.name = string(go, "name", "grupo");
                claim(g.name, QStringLiteral("grupo"));
                g.field = string(go, "field", g.name);
                if (g.field.isEmpty())
                    fail(QStringLiteral("grupo %1: falta o campo de quebra (\"field\").").arg(g.name));
                g.reprintHeader = boolean(go, "reprintHeader", g.name, false);
                if (go.contains("header"))
                    g.header = band(object(go, "header", g.name), BandKind::GroupHeader);
                if (go.contains("footer"))
                    g.footer = band(object(go, "footer", g.name), BandKind::GroupFooter);
                s.groups.push_back(std::move(g));
            }
        }
        if (o.contains("detail"))
            s.detail = band(object(o, "detail", "detail"), BandKind::Detail);
        if (o.contains("pageFooter")) {
            if (!main)
                fail(QStringLiteral("%1: sub-relatório não tem rodapé de página.").arg(m_where));
            s.pageFooter = band(object(o, "pageFooter", "pageFooter"), BandKind::PageFooter);
        }
        if (o.contains("summary"))
            s.summary = band(object(o, "summary", "summary"), BandKind::Summary);
        return s;
    }

    Band band(const QJsonObject &o, BandKind kind)
    {
        Band b;
        b.kind = kind;
        b.name = string(o, "name", "banda");
        const QString where = b.name.isEmpty() ? QStringLiteral("banda") : b.name;
        claim(b.name, where);
        b.height = number(o, "height", where, 0, true);
        b.visible = boolean(o, "visible", where, true);
        b.fixedHeight = boolean(o, "fixedHeight", where, false);
        b.firstPage = boolean(o, "firstPage", where, true);
        if (!b.firstPage && kind != BandKind::PageHeader)
            fail(QStringLiteral("%1: só o cabeçalho de página pode faltar na primeira página (\"firstPage\").").arg(where));
        if (o.contains("columns")) {
            if (kind != BandKind::Detail)
                fail(QStringLiteral("%1: só a banda de detalhe pode ter colunas.").arg(where));
            const QJsonObject cols = object(o, "columns", where);
            const double count = number(cols, "count", where, 1, true);
            if (count < 1 || count > 50 || count != static_cast<int>(count))
                fail(QStringLiteral("%1: \"count\" das colunas deve ser um inteiro de 1 a 50.").arg(where));
            b.columns = static_cast<int>(count);
            b.columnWidth = number(cols, "width", where, 0);
        }
        if (o.contains("components")) {
            if (!o.value("components").isArray())
                fail(QStringLiteral("%1: \"components\" deve ser uma lista.").arg(where));
            for (const QJsonValue &cv : o.value("components").toArray()) {
                if (!cv.isObject())
                    fail(QStringLiteral("%1: cada componente deve ser um objeto.").arg(where));
                b.components.push_back(component(cv.toObject(), where));
            }
        }
        return b;
    }

    Component component(const QJsonObject &o, const QString &bandName)
    {
        Component c;
        c.name = string(o, "name", bandName);
        const QString where = c.name.isEmpty() ? QStringLiteral("componente de %1").arg(bandName) : c.name;
        claim(c.name, where);
        c.kind = choice<ComponentKind>(o, "type", where, ComponentKind::Label,
            {{"label", ComponentKind::Label}, {"dbText", ComponentKind::DataField},
             {"calc", ComponentKind::Calc}, {"system", ComponentKind::System},
             {"line", ComponentKind::Line}, {"shape", ComponentKind::Shape},
             {"image", ComponentKind::Image}, {"memo", ComponentKind::Memo},
             {"barcode", ComponentKind::Barcode}, {"qrcode", ComponentKind::QrCode},
             {"subReport", ComponentKind::SubReport}});
        if (!o.contains("type"))
            fail(QStringLiteral("%1: falta o tipo (\"type\").").arg(where));
        c.left = number(o, "left", where, 0);
        c.top = number(o, "top", where, 0);
        c.width = number(o, "width", where, 0);
        c.height = number(o, "height", where, 0);
        c.visible = boolean(o, "visible", where, true);
        c.font = o.contains("font") ? font(object(o, "font", where), m_defaultFont, where) : m_defaultFont;
        c.align = choice<Align>(o, "align", where, Align::Left,
                                {{"left", Align::Left}, {"center", Align::Center}, {"right", Align::Right}});
        c.color = color(o, "color", where, Qt::black);
        c.pipeline = string(o, "pipeline", where);
        c.field = string(o, "field", where);
        c.format = string(o, "format", where);

        if (o.value("text").isArray()) {
            QStringList lines;
            for (const QJsonValue &l : o.value("text").toArray())
                lines << l.toString();
            c.text = lines.join('\n');
        } else {
            c.text = string(o, "text", where);
        }

        switch (c.kind) {
        case ComponentKind::Label:
            c.autoSize = boolean(o, "autoSize", where, true);
            break;
        case ComponentKind::DataField:
            if (c.field.isEmpty())
                fail(QStringLiteral("%1: falta o campo (\"field\").").arg(where));
            c.wordWrap = boolean(o, "wordWrap", where, false);
            c.stretch = boolean(o, "stretch", where, false);
            break;
        case ComponentKind::Memo:
            c.wordWrap = true;
            c.stretch = boolean(o, "stretch", where, false);
            break;
        case ComponentKind::Calc:
            c.calc = choice<CalcKind>(o, "calc", where, CalcKind::Sum,
                                      {{"sum", CalcKind::Sum}, {"avg", CalcKind::Average},
                                       {"average", CalcKind::Average}, {"count", CalcKind::Count}});
            if (c.field.isEmpty() && c.calc != CalcKind::Count)
                fail(QStringLiteral("%1: falta o campo (\"field\").").arg(where));
            c.resetGroup = string(o, "reset", where);
            break;
        case ComponentKind::System:
            c.system = choice<SystemValue>(o, "value", where, SystemValue::PageNumber,
                {{"printDate", SystemValue::PrintDate}, {"printTime", SystemValue::PrintTime},
                 {"printDateTime", SystemValue::PrintDateTime}, {"pageNumber", SystemValue::PageNumber},
                 {"pageCount", SystemValue::PageCount}, {"pageNofM", SystemValue::PageNofM}});
            break;
        case ComponentKind::Line:
            c.linePosition = choice<LinePosition>(o, "position", where, LinePosition::Top,
                {{"top", LinePosition::Top}, {"bottom", LinePosition::Bottom},
                 {"left", LinePosition::Left}, {"right", LinePosition::Right}});
            c.penWidth = number(o, "pen", where, 0.5);
            break;
        case ComponentKind::Shape:
            c.shape = choice<ShapeKind>(o, "shape", where, ShapeKind::Rectangle,
                {{"rectangle", ShapeKind::Rectangle}, {"roundRect", ShapeKind::RoundRect},
                 {"ellipse", ShapeKind::Ellipse}});
            c.penWidth = number(o, "pen", where, 0.5);
            c.fill = color(o, "fill", where, QColor());
            c.stretch = boolean(o, "stretch", where, false);
            break;
        case ComponentKind::Image:
            c.pictureFile = string(o, "file", where);
            c.stretchPicture = boolean(o, "stretch", where, true);
            c.keepAspect = boolean(o, "keepAspect", where, true);
            break;
        case ComponentKind::Barcode:
            c.barcode = choice<BarcodeType>(o, "symbology", where, BarcodeType::Code128,
                {{"ean13", BarcodeType::Ean13}, {"code128", BarcodeType::Code128},
                 {"code39", BarcodeType::Code39}, {"i2of5", BarcodeType::Interleaved2of5}});
            c.showText = boolean(o, "showText", where, true);
            break;
        case ComponentKind::QrCode: {
            const QString level = string(o, "level", where, "M").toUpper();
            if (level.size() != 1 || !QStringLiteral("LMQH").contains(level))
                fail(QStringLiteral("%1: nível de correção \"%2\" inválido.").arg(where, level));
            c.qrLevel = level.at(0).toLatin1();
            break;
        }
        case ComponentKind::SubReport: {
            const QString saved = m_where;
            m_where = where;
            c.subReport = std::make_shared<Section>(section(o, false));
            m_where = saved;
            if (c.subReport->pipeline.isEmpty())
                fail(QStringLiteral("%1: sub-relatório sem \"dataPipeline\".").arg(where));
            break;
        }
        }
        return c;
    }
};

// --- inheritance ---------------------------------------------------------------------------
//
// A derived template names its base in "extends" (a file in the derived template's folder) and
// changes it by name: "remove" drops components, "set" changes properties of components, bands
// and groups, "add" appends components to bands, in that order; its own "name", "caption",
// "page", "font" and "dataPipeline" replace the base's. The result is checked as any template.

enum class Node { Band, Group, Component };
// Called on every band, group and component; true when it changed the node. Only what changed
// is written back into the tree (a template's changes are many names, each looked for in every
// node: the looking must not copy the tree).
using Visit = std::function<bool(Node, QJsonObject &)>;

const char *const kBandKeys[] = {"title", "pageHeader", "detail", "pageFooter", "summary"};

bool visitSection(QJsonObject &section, const Visit &f);

bool visitBand(QJsonObject &band, const Visit &f)
{
    bool changed = f(Node::Band, band);
    if (!band.value("components").isArray())
        return changed;
    QJsonArray components = band.value("components").toArray();
    bool componentsChanged = false;
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (!components.at(i).isObject())
            continue;
        QJsonObject c = components.at(i).toObject();
        bool componentChanged = f(Node::Component, c);
        if (c.value("type").toString() == QLatin1String("subReport"))
            componentChanged = visitSection(c, f) || componentChanged;
        if (componentChanged) {
            components[i] = c;
            componentsChanged = true;
        }
    }
    if (componentsChanged)
        band.insert("components", components);
    return changed || componentsChanged;
}

bool visitSection(QJsonObject &section, const Visit &f)
{
    bool changed = false;
    auto bandAt = [&](QJsonObject &owner, const char *key) {
        if (!owner.value(QLatin1String(key)).isObject())
            return false;
        QJsonObject b = owner.value(QLatin1String(key)).toObject();
        if (!visitBand(b, f))
            return false;
        owner.insert(QLatin1String(key), b);
        return true;
    };
    for (const char *key : kBandKeys)
        changed = bandAt(section, key) || changed;
    if (!section.value("groups").isArray())
        return changed;
    QJsonArray groups = section.value("groups").toArray();
    bool groupsChanged = false;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (!groups.at(i).isObject())
            continue;
        QJsonObject g = groups.at(i).toObject();
        bool groupChanged = f(Node::Group, g);
        groupChanged = bandAt(g, "header") || groupChanged;
        groupChanged = bandAt(g, "footer") || groupChanged;
        if (groupChanged) {
            groups[i] = g;
            groupsChanged = true;
        }
    }
    if (groupsChanged)
        section.insert("groups", groups);
    return changed || groupsChanged;
}

bool sameName(const QJsonObject &node, const QString &name)
{
    return node.value("name").toString().compare(name, Qt::CaseInsensitive) == 0;
}

// Properties that "set" may not change: the name (a renamed component is a removed and an added
// one) and whatever holds bands or components (those change through "add" and "remove").
bool fixedProperty(const QString &key)
{
    static const QSet<QString> fixed = {"name", "components", "header", "footer", "title", "pageHeader",
                                        "groups", "detail", "pageFooter", "summary"};
    return fixed.contains(key);
}

QStringList names(const QJsonValue &v, const char *what)
{
    if (!v.isArray())
        fail(QStringLiteral("\"%1\" deve ser uma lista de nomes.").arg(QLatin1String(what)));
    QStringList list;
    for (const QJsonValue &n : v.toArray()) {
        if (!n.isString() || n.toString().isEmpty())
            fail(QStringLiteral("\"%1\" deve ser uma lista de nomes.").arg(QLatin1String(what)));
        list << n.toString();
    }
    return list;
}

void refuseRemoval(const QString &name, bool namesABandOrGroup)
{
    fail(namesABandOrGroup ? QStringLiteral("remove: \"%1\" não é um componente.").arg(name)
                           : QStringLiteral("remove: o componente \"%1\" não existe no modelo base.").arg(name));
}

// Drops the named components, one name after the other in the order listed: a name whose
// components are gone already (listed twice, or inside a sub-report dropped before) is refused.
void removeEachInTurn(QJsonObject &root, const QStringList &wanted)
{
    for (const QString &name : wanted) {
        int removed = 0;
        bool other = false;
        visitSection(root, [&](Node kind, QJsonObject &node) {
            other = other || sameName(node, name);
            if (kind != Node::Band)
                return false;
            QJsonArray components = node.value("components").toArray();
            const int before = removed;
            for (qsizetype i = components.size() - 1; i >= 0; --i) {
                if (sameName(components.at(i).toObject(), name)) {
                    components.removeAt(i);
                    ++removed;
                }
            }
            if (removed == before || !node.contains("components"))
                return false;
            node.insert("components", components);
            return true;
        });
        if (removed == 0)
            refuseRemoval(name, other);
    }
}

void removeComponents(QJsonObject &root, const QJsonValue &list)
{
    const QStringList wanted = names(list, "remove");
    // A variant drops many components: all of them in one walk over the template. Taken in
    // turn they come to the same, unless one of them is a sub-report (what it holds goes with
    // it): then they are taken in turn.
    QSet<QString> folded;
    for (const QString &name : wanted)
        folded.insert(name.toCaseFolded());
    const QJsonObject before = root;
    QHash<QString, int> removed;
    QSet<QString> bandsAndGroups;   // wanted names that name a band or a group
    bool subReport = false;
    visitSection(root, [&](Node kind, QJsonObject &node) {
        if (kind != Node::Band) {
            if (kind == Node::Group) {
                const QString name = node.value("name").toString().toCaseFolded();
                if (folded.contains(name))
                    bandsAndGroups.insert(name);
            }
            return false;
        }
        const QString bandName = node.value("name").toString().toCaseFolded();
        if (folded.contains(bandName))
            bandsAndGroups.insert(bandName);
        QJsonArray components = node.value("components").toArray();
        bool changed = false;
        for (qsizetype i = components.size() - 1; i >= 0; --i) {
            const QJsonObject c = components.at(i).toObject();
            const QString name = c.value("name").toString().toCaseFolded();
            if (!folded.contains(name))
                continue;
            subReport = subReport || c.value("type").toString() == QLatin1String("subReport");
            components.removeAt(i);
            ++removed[name];
            changed = true;
        }
        if (!changed || !node.contains("components"))
            return false;
        node.insert("components", components);
        return true;
    });
    if (subReport) {
        root = before;
        removeEachInTurn(root, wanted);
        return;
    }
    QSet<QString> done;
    for (const QString &name : wanted) {
        const QString key = name.toCaseFolded();
        if (done.contains(key) || removed.value(key) == 0)
            refuseRemoval(name, bandsAndGroups.contains(key));
        done.insert(key);
    }
}

void setProperties(QJsonObject &root, const QJsonValue &list)
{
    if (!list.isArray())
        fail(QStringLiteral("\"set\" deve ser uma lista de objetos com \"name\"."));
    for (const QJsonValue &v : list.toArray()) {
        if (!v.isObject())
            fail(QStringLiteral("\"set\" deve ser uma lista de objetos com \"name\"."));
        const QJsonObject change = v.toObject();
        const QString name = change.value("name").toString();
        if (name.isEmpty())
            fail(QStringLiteral("set: falta o nome (\"name\")."));
        for (auto it = change.begin(); it != change.end(); ++it) {
            if (it.key() != QLatin1String("name") && fixedProperty(it.key()))
                fail(QStringLiteral("set: a propriedade \"%1\" de \"%2\" não pode ser mudada.").arg(it.key(), name));
        }
        int found = 0;
        visitSection(root, [&](Node, QJsonObject &node) {
            if (!sameName(node, name))
                return false;
            ++found;
            for (auto it = change.begin(); it != change.end(); ++it)
                if (it.key() != QLatin1String("name"))
                    node.insert(it.key(), it.value());
            return true;
        });
        if (found == 0)
            fail(QStringLiteral("set: \"%1\" não existe no modelo base.").arg(name));
    }
}

void addComponents(QJsonObject &root, const QJsonValue &bands)
{
    if (!bands.isObject())
        fail(QStringLiteral("\"add\" deve ser um objeto: nome da banda e a lista de componentes."));
    const QJsonObject add = bands.toObject();
    for (auto it = add.begin(); it != add.end(); ++it) {
        if (!it.value().isArray())
            fail(QStringLiteral("add: os componentes de \"%1\" devem ser uma lista.").arg(it.key()));
        int found = 0;
        visitSection(root, [&](Node kind, QJsonObject &node) {
            if (kind != Node::Band || !sameName(node, it.key()))
                return false;
            ++found;
            QJsonArray components = node.value("components").toArray();
            for (const QJsonValue &c : it.value().toArray())
                components.append(c);
            node.insert("components", components);
            return true;
        });
        if (found == 0)
            fail(QStringLiteral("add: a banda \"%1\" não existe no modelo base.").arg(it.key()));
    }
}

QJsonObject readObject(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ParseError{QStringLiteral("não foi possível abrir o modelo base \"%1\": %2").arg(path, f.errorString()), true};
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError)
        throw ParseError{QStringLiteral("modelo base \"%1\": %2 (posição %3).").arg(path, pe.errorString()).arg(pe.offset), true};
    if (!doc.isObject())
        throw ParseError{QStringLiteral("modelo base \"%1\": não é um objeto JSON.").arg(path), true};
    return doc.object();
}

// The template with its base merged in, without "extends", "set", "add" and "remove".
// `chain` holds the files being resolved, to refuse a template that extends itself.
QJsonObject resolve(const QJsonObject &derived, const QString &folder, QStringList &chain)
{
    if (!derived.contains("extends"))
        return derived;
    const QJsonValue ext = derived.value("extends");
    if (!ext.isString() || ext.toString().trimmed().isEmpty())
        fail(QStringLiteral("\"extends\" deve ser o nome do arquivo do modelo base."));
    if (folder.isEmpty())
        fail(QStringLiteral("\"extends\" só vale num modelo lido de um arquivo."));
    const QString path = QFileInfo(QDir(folder).filePath(ext.toString())).absoluteFilePath();
    if (chain.contains(path))
        fail(QStringLiteral("herança circular em \"%1\".").arg(ext.toString()));
    chain << path;
    QJsonObject root;
    try {
        root = resolve(readObject(path), QFileInfo(path).path(), chain);
        // The base must hold as a template of its own (names unique, every value valid).
        Parser().run(root);
    } catch (const ParseError &e) {
        if (e.inBase)
            throw;
        throw ParseError{QStringLiteral("modelo base \"%1\": %2").arg(ext.toString(), e.text), true};
    }
    chain.removeLast();

    static const QSet<QString> replaced = {"name", "caption", "page", "preview", "font", "dataPipeline"};
    static const QSet<QString> changes = {"extends", "set", "add", "remove"};
    for (auto it = derived.begin(); it != derived.end(); ++it) {
        if (changes.contains(it.key()))
            continue;
        if (!replaced.contains(it.key()))
            fail(QStringLiteral("\"%1\" não pode ser dado num modelo derivado (use \"set\", \"add\" ou \"remove\").")
                     .arg(it.key()));
        root.insert(it.key(), it.value());
    }
    if (derived.contains("remove"))
        removeComponents(root, derived.value("remove"));
    if (derived.contains("set"))
        setProperties(root, derived.value("set"));
    if (derived.contains("add"))
        addComponents(root, derived.value("add"));
    return root;
}

} // namespace

std::optional<Template> parseTemplate(const QByteArray &json, QString *error, const QString &folder)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = QStringLiteral("Modelo de relatório inválido: %1 (posição %2).")
                         .arg(pe.error != QJsonParseError::NoError ? pe.errorString()
                                                                   : QStringLiteral("não é um objeto JSON"))
                         .arg(pe.offset);
        return std::nullopt;
    }
    try {
        QStringList chain;
        return Parser().run(resolve(doc.object(), folder, chain));
    } catch (const ParseError &e) {
        if (error)
            *error = QStringLiteral("Modelo de relatório inválido: %1").arg(e.text);
        return std::nullopt;
    }
}

std::optional<Template> loadTemplate(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Não foi possível abrir o modelo de relatório \"%1\": %2")
                         .arg(path, f.errorString());
        return std::nullopt;
    }
    QString e;
    auto t = parseTemplate(f.readAll(), &e, QFileInfo(path).path());
    if (!t && error)
        *error = QStringLiteral("%1 (%2)").arg(e, path);
    return t;
}

} // namespace frota::report

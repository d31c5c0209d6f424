#include "platform/ui/WindowLayout.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFont>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QTabWidget>
#include <QStylePainter>
#include <QToolButton>
#include <algorithm>
#include <utility>

namespace frota::ui {

namespace {

QLabel *captionFor(const QString &caption, QWidget *box, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(box);
    return label;
}

// A tool button with its picture above its caption, the caption broken into lines at its blanks
// when it is wider than the button.
class WrappingToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        opt.text.clear();
        opt.icon = QIcon();
        p.drawComplexControl(QStyle::CC_ToolButton, opt);

        const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
        const QSize picture = iconSize();
        const QRect pictureRect(area.left() + (area.width() - picture.width()) / 2, area.top(), picture.width(),
                                picture.height());
        icon().paint(&p, pictureRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        const QRect captionRect(area.left(), pictureRect.bottom() + 3, area.width(),
                                area.bottom() - pictureRect.bottom() - 2);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(captionRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
    }

private:
    static constexpr int kMargin = 3;
};

// Hands the chosen keys of one box to a handler. A child of the box, so it goes with it.
class KeyHandler : public QObject {
public:
    KeyHandler(QWidget *box, QEvent::Type type, const QList<int> &keys, std::function<void(int)> handler)
        : QObject(box), m_type(type), m_keys(keys), m_handler(std::move(handler))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != m_type)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (!m_keys.contains(key))
            return QObject::eventFilter(watched, event);
        // A copy runs: the handler may close the window and with it the box and this object.
        const std::function<void(int)> handler = m_handler;
        handler(key);
        return true;
    }

private:
    QEvent::Type m_type;
    QList<int> m_keys;
    std::function<void(int)> m_handler;
};

// The typed run of a look-up box, and the item it picks. A child of the box, so it goes with it.
class TypedSearch : public QObject {
public:
    explicit TypedSearch(QComboBox *box) : QObject(box), m_box(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || m_box->isEditable())
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (text.size() != 1 || !text.at(0).isPrint()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return QObject::eventFilter(watched, event);

        if (!m_run.isValid() || m_run.elapsed() > QApplication::keyboardInputInterval())
            m_typed.clear();
        if (m_typed.isEmpty() && text == QLatin1String(" "))
            return QObject::eventFilter(watched, event);   // the box opens its list
        m_typed += text;
        m_run.start();

        // A new run looks from the item after the chosen one, so that the same key pressed again
        // later steps on; a longer run keeps the chosen item while it still matches.
        const int current = std::max(m_box->currentIndex(), 0);
        int found = find(m_typed, m_typed.size() == 1 && m_box->currentIndex() >= 0 ? current + 1 : current);
        // The same letter again and again steps through the items that begin with it.
        if (found < 0 && m_typed.count(m_typed.at(0)) == m_typed.size())
            found = find(m_typed.left(1), current + 1);
        if (found >= 0 && found != m_box->currentIndex()) {
            m_box->setCurrentIndex(found);
            emit m_box->activated(found);
            emit m_box->textActivated(m_box->itemText(found));
        }
        return true;
    }

private:
    // The first item from `from` on (wrapping round) that begins with `prefix`; -1 when none.
    int find(const QString &prefix, int from) const
    {
        const int n = m_box->count();
        for (int k = 0; k < n; ++k) {
            const int i = (from + k) % n;
            if (m_box->itemText(i).startsWith(prefix, Qt::CaseInsensitive))
                return i;
        }
        return -1;
    }

    QComboBox *m_box;
    QString m_typed;
    QElapsedTimer m_run;
};

// The application's style with a narrower space around the captions of a tab bar.
class TabSpaceStyle : public QProxyStyle {
public:
    explicit TabSpaceStyle(int space) : m_space(space) {}

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return m_space;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_space;
};

} // namespace

QWidget *captionedBox(QWidget *parent, const QString &caption, QWidget *box, const CaptionLayout &layout)
{
    auto *w = new QWidget(parent);
    const bool beside = layout.at == CaptionAt::Beside;
    QBoxLayout *l = beside ? static_cast<QBoxLayout *>(new QHBoxLayout(w)) : static_cast<QBoxLayout *>(new QVBoxLayout(w));
    l->setContentsMargins(0, 0, 0, 0);
    if (layout.spacing >= 0)
        l->setSpacing(layout.spacing);
    QLabel *label = captionFor(caption, box, w);
    if (beside && layout.captionWidth > 0)
        label->setMinimumWidth(layout.captionWidth);
    l->addWidget(label);
    l->addWidget(box, beside && layout.boxFills ? 1 : 0);
    if (beside && !layout.boxFills)
        l->addStretch(1);
    return w;
}

QLabel *addCaptionedBox(QGridLayout *grid, int row, int column, const QString &caption, QWidget *box, CaptionAt at,
                        int span)
{
    QLabel *label = captionFor(caption, box, grid->parentWidget());
    grid->addWidget(label, row, column);
    if (at == CaptionAt::Beside)
        grid->addWidget(box, row, column + 1, 1, span);
    else
        grid->addWidget(box, row + 1, column, 1, span);
    return label;
}

QLabel *addCaptionedBox(QBoxLayout *row, const QString &caption, QWidget *box, int stretch)
{
    QLabel *label = captionFor(caption, box, row->parentWidget());
    row->addWidget(label);
    row->addWidget(box, stretch);
    return label;
}

QToolButton *pictureButton(QWidget *parent, const QString &name, const QIcon &picture, const QString &caption,
                           const PictureButtonLook &look)
{
    QToolButton *b = look.wrapCaption ? new WrappingToolButton(parent) : new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(caption);
    b->setIcon(picture);
    if (look.pictureSize.isValid())
        b->setIconSize(look.pictureSize);
    b->setToolButtonStyle(look.style);
    if (look.size.isValid())
        b->setFixedSize(look.size);
    if (look.minimumWidth > 0)
        b->setMinimumWidth(look.minimumWidth);
    b->setAutoRaise(look.autoRaise);
    if (!look.takesFocus)
        b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QPushButton *commandButton(QWidget *parent, const QString &name, const QString &caption, const CommandButtonLook &look)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (look.bold) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    if (!look.picture.isNull())
        b->setIcon(look.picture);
    if (look.pictureSize.isValid())
        b->setIconSize(look.pictureSize);
    if (look.size.isValid())
        b->setFixedSize(look.size);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void fitTabCaptions(QTabWidget *tabs, int width)
{
    QTabBar *bar = tabs->tabBar();
    const int count = bar->count();
    if (count == 0)
        return;
    const QFontMetrics metrics(bar->font());
    int captions = 0;
    for (int i = 0; i < count; ++i) {
        captions += metrics.horizontalAdvance(bar->tabText(i));
        if (!bar->tabIcon(i).isNull())
            captions += bar->iconSize().width() + 4;
    }
    const int natural = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    constexpr int least = 6;
    // A pixel or two per tab kept back for the frame the tabs are drawn with.
    const int space = std::clamp((width - captions) / count - 2, least, natural);
    if (space == natural)
        return;
    auto *style = new TabSpaceStyle(space);
    style->setParent(bar);
    bar->setStyle(style);
}

void onKeys(QWidget *box, QEvent::Type type, const QList<int> &keys, std::function<void(int key)> handler)
{
    new KeyHandler(box, type, keys, std::move(handler));
}

void onEnter(QWidget *box, std::function<void()> handler)
{
    onKeys(box, QEvent::KeyPress, {Qt::Key_Return, Qt::Key_Enter}, [h = std::move(handler)](int) { h(); });
}

void searchAsTyped(QComboBox *box)
{
    new TypedSearch(box);
}

} // namespace frota::ui

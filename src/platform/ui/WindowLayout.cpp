#include "platform/ui/WindowLayout.h"

#include <QBoxLayout>
#include <QFont>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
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

void onKeys(QWidget *box, QEvent::Type type, const QList<int> &keys, std::function<void(int key)> handler)
{
    new KeyHandler(box, type, keys, std::move(handler));
}

void onEnter(QWidget *box, std::function<void()> handler)
{
    onKeys(box, QEvent::KeyPress, {Qt::Key_Return, Qt::Key_Enter}, [h = std::move(handler)](int) { h(); });
}

} // namespace frota::ui

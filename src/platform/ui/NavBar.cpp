#include "platform/ui/NavBar.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace frota::ui {

NavBar::NavBar(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::StyledPanel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("navBarContent"));
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(4);
    m_layout->addStretch(1);
    setWidget(m_content);
}

int NavBar::addGroup(const QString &caption)
{
    Group g;
    g.header = new QToolButton(m_content);
    g.header->setText(caption);
    g.header->setCheckable(true);
    g.header->setChecked(true);
    g.header->setArrowType(Qt::DownArrow);
    g.header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    g.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = g.header->font();
    f.setBold(true);
    g.header->setFont(f);

    g.body = new QWidget(m_content);
    g.bodyLayout = new QVBoxLayout(g.body);
    g.bodyLayout->setContentsMargins(6, 2, 2, 6);
    g.bodyLayout->setSpacing(1);

    // Before the trailing stretch.
    const int at = m_layout->count() - 1;
    m_layout->insertWidget(at, g.header);
    m_layout->insertWidget(at + 1, g.body);

    const int index = m_groups.size();
    m_groups.append(g);
    connect(g.header, &QToolButton::toggled, this, [this, index](bool on) { setGroupExpanded(index, on); });
    return index;
}

QToolButton *NavBar::addItem(int group, const QString &name, const QString &caption, const QIcon &icon)
{
    Group &g = m_groups[group];
    auto *b = new QToolButton(g.body);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setCursor(Qt::PointingHandCursor);
    g.bodyLayout->addWidget(b);
    g.items.append(b);
    return b;
}

QString NavBar::groupCaption(int group) const
{
    return m_groups.at(group).header->text();
}

QList<QToolButton *> NavBar::items(int group) const
{
    return m_groups.at(group).items;
}

void NavBar::setGroupExpanded(int group, bool expanded)
{
    Group &g = m_groups[group];
    if (g.header->isChecked() != expanded)
        g.header->setChecked(expanded);   // comes back here through toggled()
    g.header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    g.body->setVisible(expanded);
}

bool NavBar::isGroupExpanded(int group) const
{
    return m_groups.at(group).header->isChecked();
}

} // namespace frota::ui

#pragma once
// Navigation bar: a column of titled groups, each with a list of clickable items (picture and
// caption). A group's title folds and unfolds its items. Items are plain tool buttons, so a
// window connects their clicked() signal to its handlers.

#include <QIcon>
#include <QList>
#include <QScrollArea>
#include <QString>

class QToolButton;
class QVBoxLayout;

namespace frota::ui {

class NavBar : public QScrollArea {
    Q_OBJECT
public:
    explicit NavBar(QWidget *parent = nullptr);

    // Appends a group and returns its index.
    int addGroup(const QString &caption);
    // Appends an item to a group; the button's object name is `name`.
    QToolButton *addItem(int group, const QString &name, const QString &caption, const QIcon &icon = QIcon());

    int groupCount() const { return m_groups.size(); }
    QString groupCaption(int group) const;
    QList<QToolButton *> items(int group) const;
    // Folds (false) or unfolds (true) a group's items.
    void setGroupExpanded(int group, bool expanded);
    bool isGroupExpanded(int group) const;

private:
    struct Group {
        QToolButton *header = nullptr;
        QWidget *body = nullptr;
        QVBoxLayout *bodyLayout = nullptr;
        QList<QToolButton *> items;
    };
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QList<Group> m_groups;
};

} // namespace frota::ui

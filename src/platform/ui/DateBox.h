#pragma once
// Date box that may be left empty: a line edit taking "DD/MM/YYYY" with a button that opens a
// calendar. Empty text means no date.

#include <optional>
#include <QDate>
#include <QLineEdit>

class QAction;
class QCalendarWidget;

namespace frota::ui {

class DateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);

    // True when no text is typed (blanks only count as empty).
    bool isEmpty() const;
    // The typed date; nullopt when empty or not a valid date.
    std::optional<QDate> date() const;
    // Shows the date as "DD/MM/YYYY"; an invalid (null) date empties the box.
    void setDate(const QDate &date);

    QAction *calendarButton() const { return m_button; }

    // Never narrower than a whole date, or the whole hint of an empty box, beside the button.
    QSize minimumSizeHint() const override;

private:
    void openCalendar();

    QAction *m_button = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace frota::ui

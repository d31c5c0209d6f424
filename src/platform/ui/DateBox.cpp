#include "platform/ui/DateBox.h"

#include <algorithm>
#include <QAction>
#include <QCalendarWidget>
#include <QRegularExpressionValidator>
#include <QStyle>

#include "core/Formats.h"

namespace frota::ui {

DateBox::DateBox(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/ ]{0,10}")), this));
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    QIcon icon = QIcon::fromTheme(QStringLiteral("x-office-calendar"),
                                  style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_button = addAction(icon, QLineEdit::TrailingPosition);
    m_button->setToolTip(QStringLiteral("Calendário"));
    connect(m_button, &QAction::triggered, this, &DateBox::openCalendar);
}

QSize DateBox::minimumSizeHint() const
{
    // The line edit's least size holds one character besides its frame, margins and button.
    QSize size = QLineEdit::minimumSizeHint();
    const QFontMetrics metrics(font());
    const int text = std::max(metrics.horizontalAdvance(placeholderText()),
                              metrics.horizontalAdvance(QStringLiteral("00/00/0000")));
    size.setWidth(size.width() - metrics.maxWidth() + text + 2);
    return size;
}

bool DateBox::isEmpty() const
{
    return text().trimmed().isEmpty();
}

std::optional<QDate> DateBox::date() const
{
    if (isEmpty())
        return std::nullopt;
    return StrToDate(text().trimmed());
}

void DateBox::setDate(const QDate &value)
{
    if (!value.isValid())
        clear();
    else
        setText(DateToStr(value));
}

void DateBox::openCalendar()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &d) {
            setDate(d);
            m_calendar->hide();
            setFocus();
        });
    }
    m_calendar->setSelectedDate(date().value_or(QDate::currentDate()));
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
}

} // namespace frota::ui

/*
 * Builds a small styled bar holding a page label and four tool buttons, each button's click
 * re-emitted as the navigator's own signal. Show sets the label and enables each button only when
 * there is a page in its direction, and Text reads the label back.
 */
#include "PageNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace vexilo::charts {

namespace {

// Enabled buttons: black to silver; disabled ones end in silver too but start
// light, so they read as greyed out.
const char* const kButtonSheet =
    "QToolButton { color: white; border: 1px solid #404040; border-radius: 2px; min-width: 16px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 black, stop:1 silver); }"
    "QToolButton:disabled { color: #f0f0f0; border-color: #a0a0a0;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e8e8e8, stop:1 silver); }";

} // namespace

PageNavigator::PageNavigator(QWidget* parent) : QWidget(parent), label_(new QLabel(this)) {
    setObjectName(QStringLiteral("PageNavigator"));
    // Without this attribute a plain QWidget subclass does not paint the background its style
    // sheet gives it.
    setAttribute(Qt::WA_StyledBackground);
    // The sheet's selectors reach the child buttons, so it is set once here rather than on each
    // button.
    setStyleSheet(QString::fromLatin1(kButtonSheet));
    first_ = MakeButton(QStringLiteral("firstPage"), QStringLiteral("|◀"), QStringLiteral("Первая страница"));
    previous_ = MakeButton(QStringLiteral("previousPage"), QStringLiteral("◀"),
                           QStringLiteral("Предыдущая страница"));
    next_ = MakeButton(QStringLiteral("nextPage"), QStringLiteral("▶"), QStringLiteral("Следующая страница"));
    last_ =
        MakeButton(QStringLiteral("lastPage"), QStringLiteral("▶|"), QStringLiteral("Последняя страница"));
    // The label comes first, then the buttons in the order first, previous, next, last.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(3);
    layout->addWidget(label_);
    for (QToolButton* button : {first_, previous_, next_, last_})
        layout->addWidget(button);
    connect(first_, &QToolButton::clicked, this, &PageNavigator::firstClicked);
    connect(previous_, &QToolButton::clicked, this, &PageNavigator::previousClicked);
    connect(next_, &QToolButton::clicked, this, &PageNavigator::nextClicked);
    connect(last_, &QToolButton::clicked, this, &PageNavigator::lastClicked);
    // Starts at page 1 of 1, so all four buttons begin disabled.
    Show(1, 1);
}

QToolButton* PageNavigator::MakeButton(const QString& name, const QString& glyph, const QString& hint) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(glyph);
    button->setToolTip(hint);
    // A click leaves keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void PageNavigator::Show(std::size_t page, std::size_t pageCount) {
    label_->setText(QStringLiteral("Стр. %1 из %2").arg(page).arg(pageCount));
    // Page 1 disables first and previous, and a page equal to pageCount disables next and last:
    // Show(3, 5) enables all four, while Show(1, 1) enables none.
    first_->setEnabled(page > 1);
    previous_->setEnabled(page > 1);
    next_->setEnabled(page < pageCount);
    last_->setEnabled(page < pageCount);
    // The label's width changes with the numbers, so the widget resizes to fit its layout again.
    adjustSize();
}

QString PageNavigator::Text() const {
    return label_->text();
}

} // namespace vexilo::charts

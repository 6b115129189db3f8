#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace vexilo::charts {

// The page-number tool drawn on a chart: "Стр. N из M" with buttons to the
// first, previous, next and last page.
class PageNavigator : public QWidget {
    Q_OBJECT
public:
    explicit PageNavigator(QWidget* parent = nullptr);

    void Show(std::size_t page, std::size_t pageCount);
    QString Text() const;
    QToolButton* firstButton() const { return first_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QToolButton* lastButton() const { return last_; }

signals:
    void firstClicked();
    void previousClicked();
    void nextClicked();
    void lastClicked();

private:
    QToolButton* MakeButton(const QString& name, const QString& glyph, const QString& hint);

    QLabel* label_;
    QToolButton* first_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* last_;
};

} // namespace vexilo::charts

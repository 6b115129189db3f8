#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A text box for a file path with a browse button beside it that opens the
// open-file dialog and puts the chosen path into the text.
class FileNameEdit : public QWidget {
    Q_OBJECT
public:
    explicit FileNameEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* browseButton() const { return browse_; }

signals:
    void textChanged(const QString& text);

private:
    void browse();

    QLineEdit* edit_;
    QToolButton* browse_;
};

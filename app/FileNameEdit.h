#pragma once

#include <QWidget>

class QLineEdit;
class QMimeData;
class QToolButton;

namespace vexilo::app {

// A text box for a file path with a browse button beside it that opens the
// open-file dialog and puts the chosen path into the text. A file dropped on
// it from a file manager is put there the same way.
class FileNameEdit : public QWidget {
    Q_OBJECT
public:
    explicit FileNameEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* browseButton() const { return browse_; }

    // The one local file a drag carries; empty for anything else (several
    // files, a web address, plain text).
    static QString DraggedFile(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void textChanged(const QString& text);

private:
    void browse();

    QLineEdit* edit_;
    QToolButton* browse_;
};

} // namespace vexilo::app

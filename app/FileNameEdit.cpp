#include "FileNameEdit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {
constexpr int kMaxPathLength = 255;
}

FileNameEdit::FileNameEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), browse_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_);
    layout->addWidget(browse_);
    edit_->setObjectName(QStringLiteral("fneEdit"));
    edit_->setMaxLength(kMaxPathLength);
    browse_->setObjectName(QStringLiteral("fneBrowse"));
    browse_->setText(QStringLiteral("…"));
    browse_->setToolTip(QStringLiteral("Выбрать файл"));
    browse_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    connect(edit_, &QLineEdit::textChanged, this, &FileNameEdit::textChanged);
    connect(browse_, &QToolButton::clicked, this, &FileNameEdit::browse);
}

QString FileNameEdit::text() const {
    return edit_->text();
}

void FileNameEdit::setText(const QString& text) {
    edit_->setText(text);
}

void FileNameEdit::browse() {
    const QString start = edit_->text().isEmpty() ? QString() : QFileInfo(edit_->text()).absolutePath();
    // The dialog may name a file that does not exist yet: a new log.
    QFileDialog dialog(this, QString(), start);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edit_->setText(dialog.selectedFiles().constFirst());
}

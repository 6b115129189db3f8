/*
 * Builds a path editor from a line edit and a browse button laid out with no margins or spacing.
 * The widget re-emits the edit's textChanged as its own, so typing, browse() and a drop all reach
 * listeners the same way. Focus passes to the edit. The event filter on the edit takes over drags
 * that carry exactly one local file; every other drag falls through to the line edit's own
 * handling.
 */
#include "FileNameEdit.h"

#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>

namespace vexilo::app {

namespace {
// Longer text, whether typed or set, is cut to 255 characters by QLineEdit.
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
    // NoFocus keeps Tab on the text box and off the button.
    browse_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    // A file manager's drop carries an address, which the text box itself
    // would insert as text.
    edit_->installEventFilter(this);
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
    // For empty text the start directory is a null string and the dialog picks its own. A relative
    // "logs/a.log" starts in the current directory's logs folder.
    const QString start = edit_->text().isEmpty() ? QString() : QFileInfo(edit_->text()).absolutePath();
    // The dialog may name a file that does not exist yet: a new log.
    QFileDialog dialog(this, QString(), start);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // selectedFiles() is checked first because constFirst() needs a non-empty list.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edit_->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

QString FileNameEdit::DraggedFile(const QMimeData* data) {
    // The null check comes first through short-circuit evaluation; a size other than 1 rejects
    // both no files and several.
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile())
        return {};
    // Qt gives "/" on every system; a Windows user reads and types "\".
    return QDir::toNativeSeparators(data->urls().constFirst().toLocalFile());
}

bool FileNameEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Returning false lets QLineEdit treat the drag in its usual way, for example inserting
        // dropped text.
        if (DraggedFile(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        // true means the line edit never sees this event.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = DraggedFile(drop->mimeData());
        if (file.isEmpty())
            return false;
        // The whole text is replaced, not inserted at the drop point, and textChanged fires
        // through the connection made in the constructor.
        edit_->setText(file);
        drop->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}

} // namespace vexilo::app

#pragma once

#include <QLabel>
#include <QUrl>

namespace vexilo::app {

// A label that opens its address in the default browser when clicked.
class WebLabel : public QLabel {
    Q_OBJECT
public:
    explicit WebLabel(QWidget* parent = nullptr);

    void setUrl(const QUrl& url) { url_ = url; }
    QUrl url() const { return url_; }

signals:
    void linkOpened(const QUrl& url);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QUrl url_;
};

} // namespace vexilo::app

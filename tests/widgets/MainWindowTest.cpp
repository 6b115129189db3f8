/*
 * Checks the main form TForm1 as it is built: each designed control's parent, place, size and
 * caption, the field limits and start values, the focus order, the one-shot Timer1, the process
 * list refresh, the web label's link and the last-resort error display. Each test builds its own
 * form, so nothing carries over between tests. The refresh test starts a Child before the form so
 * the list has a known entry, and the error test puts the previous escape watch back before it
 * compares.
 */
#include "AppError.h"
#include "Child.h"
#include "Main.h"
#include "WidgetTestSupport.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace vexilo::app;
using namespace vexilo::charts;

namespace {

using testing_support::MessageCatcher;
using testing_support::WaitUntil;

// One designed control: its object name, its expected top-left corner and size, and its expected
// caption. A zero width means only the corner is compared, and an empty text means the caption is
// not compared.
struct DesignedControl {
    const char* name;
    QRect geometry;
    QString text;
};

TEST(MainWindow, ControlsStandWhereDesigned) {
    TForm1 form;
    const DesignedControl controls[] = {
        {"sLabel1", {16, 16, 0, 0}, QStringLiteral("Процесс:")},
        {"ProcessesBox", {16, 32, 137, 21}, {}},
        {"UpdatePListButton", {160, 32, 23, 22}, {}},
        {"sLabel2", {211, 16, 0, 0}, QStringLiteral("Файл")},
        {"fne", {211, 32, 161, 21}, {}},
        {"sLabel3", {400, 16, 0, 0}, QStringLiteral("Частота")},
        {"Spin1", {399, 32, 63, 21}, {}},
        {"sCheckBox1", {488, 32, 91, 19}, QStringLiteral("Постранично")},
        {"ActionButton", {609, 30, 65, 22}, QStringLiteral("Старт")},
        {"ClearButton", {692, 30, 105, 22}, QStringLiteral("Очистить график")},
        {"sWebLabel1", {744, 8, 48, 13}, {}},
    };
    // Each control is looked up by object name, so a renamed widget stops at the null check with
    // its name shown by SCOPED_TRACE instead of crashing.
    for (const DesignedControl& c : controls) {
        SCOPED_TRACE(c.name);
        auto* widget = form.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget(), form.sPanel1);
        EXPECT_EQ(widget->pos(), c.geometry.topLeft());
        // The labels carry zero-sized rectangles, so for them only the position is compared.
        if (c.geometry.width() > 0) {
            EXPECT_EQ(widget->size(), c.geometry.size());
        }
        if (!c.text.isEmpty()) {
            EXPECT_EQ(widget->property("text").toString(), c.text);
        }
    }
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vexilo"));
    EXPECT_EQ(form.size(), QSize(819, 474)); // client area of the designed 827 x 508 frame
    EXPECT_EQ(form.sPanel1->height(), 73);
    EXPECT_EQ(form.sPageControl1->count(), 2);
    EXPECT_EQ(form.sPageControl1->tabText(0), QStringLiteral("Память"));
    EXPECT_EQ(form.sPageControl1->tabText(1), QStringLiteral("CPU"));
    EXPECT_EQ(form.sPageControl1->currentWidget(), form.sTabSheet1);
    EXPECT_FALSE(form.sWebLabel1->text().isEmpty());
    EXPECT_TRUE(form.sWebLabel1->url().isValid());
    EXPECT_EQ(form.imgList1.size(), 1);
    EXPECT_EQ(form.imgList1.value(0).size(), QSize(22, 22));
}

TEST(MainWindow, FieldLimitsAndStartValues) {
    TForm1 form;
    EXPECT_EQ(form.Spin1->minimum(), 10);
    EXPECT_EQ(form.Spin1->maximum(), 100000);
    EXPECT_EQ(form.Spin1->value(), 2000);
    EXPECT_EQ(form.Spin1->text(), QStringLiteral("2000"));
    EXPECT_EQ(form.fne->lineEdit()->maxLength(), 255);
    EXPECT_TRUE(form.fne->text().isEmpty());
    EXPECT_FALSE(form.sCheckBox1->isChecked());
    EXPECT_FALSE(form.ProcessesBox->isEditable());
    EXPECT_EQ(form.ProcessesBox->currentIndex(), -1);
}

TEST(MainWindow, TabOrderIsFileIntervalPagingProcess) {
    TForm1 form;
    // The expected order, as the test name gives it: file field, interval spin box, paging check
    // box, process box. fne is checked through its line edit, the widget that actually takes
    // focus.
    const QList<QWidget*> designed = {form.fne->lineEdit(), form.Spin1, form.sCheckBox1, form.ProcessesBox};
    QList<QWidget*> seen;
    QWidget* widget = form.fne->lineEdit();
    // Walks the focus chain from the file field and records each designed widget the first time it
    // is met, counting a widget with a focus proxy as that proxy. The 100-step cap ends the walk
    // if the chain loops without reaching all four, and the comparison then fails.
    for (int step = 0; step < 100 && seen.size() < designed.size(); ++step) {
        QWidget* focusable = widget->focusProxy() ? widget->focusProxy() : widget;
        if (designed.contains(focusable) && !seen.contains(focusable))
            seen.append(focusable);
        widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(seen, designed);
}

TEST(MainWindow, Timer1TicksOnceAndStops) {
    TForm1 form;
    // The spy is attached before any event is processed, so the first timeout cannot be missed.
    QSignalSpy ticks(form.Timer1, &QTimer::timeout);
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Timer1->interval(), 1000);
    // Waits up to 3000 ms, three intervals, for the timer to stop by itself.
    ASSERT_TRUE(WaitUntil([&] { return !form.Timer1->isActive(); }, 3000));
    EXPECT_EQ(ticks.count(), 1);
    // One more pass of the event loop lets a timer that was restarted show as active.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.Timer1->isActive()) << "stopped: it cannot tick again";
    EXPECT_EQ(ticks.count(), 1);
}

TEST(MainWindow, RefreshListsChildAndClearsSelection) {
    testing_support::Child child;
    TForm1 form;
    // A selection is made first so the test can see the refresh clear it. Entries read as the pid,
    // " | ", then the name, and the child's entry must be among them.
    form.ProcessesBox->setCurrentIndex(0);
    QTest::mouseClick(form.UpdatePListButton, Qt::LeftButton);
    EXPECT_EQ(form.ProcessesBox->currentIndex(), -1);
    EXPECT_TRUE(form.ProcessesBox->currentText().isEmpty());
    const QString entry = QString::number(child.pid()) + QStringLiteral(" | ") +
                          QString::fromLatin1(testing_support::Child::kName);
    EXPECT_GE(form.ProcessesBox->findText(entry), 0) << entry.toStdString();
}

// The last resort is called here as notify() calls it, with a delivery that
// throws; nothing unwinds through Qt's event delivery, which does not allow it.
TEST(ErrorDisplay, WhatEscapesAHandlerIsShownAndTheProgramGoesOn) {
    MessageCatcher catcher;
    QStringList escaped;
    // SetEscapeWatch returns the watch it replaces, which is put back after the deliveries and
    // before the comparisons.
    const EscapeWatch previous = SetEscapeWatch([&](const QString& text) { escaped.append(text); });
    const std::function<void()> throws[] = {
        [] { throw vexilo::basics::CannotOpenFile("/tmp/x.log"); },
        [] { throw 42; },                      // not an exception class: no text
        [] { throw std::runtime_error(" "); }, // a text of nothing but blanks
    };
    // Each throwing delivery must report false, and the plain one passes its true through. The
    // thrown int and the all-blank runtime_error both fall back to the same fixed message, so both
    // catchers expect that text twice.
    for (const auto& thrower : throws)
        EXPECT_FALSE(DeliverShowingEscapes([&] {
            thrower();
            return true;
        }));
    EXPECT_TRUE(DeliverShowingEscapes([] { return true; }));
    SetEscapeWatch(previous);
    const QString noText = QStringLiteral("Непредвиденная ошибка: сбой без описания.");
    const QStringList expected({QStringLiteral("Cannot open file /tmp/x.log"), noText, noText});
    EXPECT_EQ(catcher.messages, expected);
    EXPECT_EQ(escaped, expected);
}

// Registered as the desktop URL handler so that a click on the web label records the link instead
// of opening it. QDesktopServices calls the slot by its name "open", so it must stay a slot, and
// the moc include at the end of the file is needed.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

TEST(MainWindow, WebLabelOpensThePage) {
    TForm1 form;
    UrlCatcher catcher;
    const QString scheme = form.sWebLabel1->url().scheme();
    // The handler is registered only for the label's own scheme and removed right after the click,
    // so no later test inherits it.
    QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    QTest::mouseClick(form.sWebLabel1, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(scheme);
    EXPECT_EQ(catcher.urls, QList<QUrl>({form.sWebLabel1->url()}));
    // The click on the label did not start a run: the action button still shows its start caption.
    EXPECT_EQ(form.ActionButton->text(), QStringLiteral("Старт"));
}

} // namespace

#include "MainWindowTest.moc"

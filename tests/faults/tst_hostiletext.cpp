// Markup from outside: a set's description or a file name that holds rich
// text. The selection list's tooltips and the message boxes of the real
// prompt seam show such text literally, as plain text, at a sane size.
#include "FaultGame.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

using namespace pryxtest;

namespace {

// What a label shows for `text`: rich text rendered to its characters.
QString Displayed(const QString &text, Qt::TextFormat format)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QStringList HostileTexts()
{
    return {QStringLiteral("<img width=3000 height=3000>"),
            QStringLiteral("<b>bold</b> and <i>italic</i>"),
            QStringLiteral("<span style=\"font-size:400px\">big</span>"),
            QStringLiteral("a<br>b<hr>c"),
            QStringLiteral("<!-- hidden -->"),
            QStringLiteral("<qt>everything after this"),
            QStringLiteral("<a href=\"https://example.org\">a link</a>"),
            QStringLiteral("&lt;not markup&gt; &amp; more"),
            QStringLiteral("<table width=30000><tr><td>wide</td></tr></table>"),
            QStringLiteral("two  spaces, a\ttab")};
}

// The message box of the real seam as it is shown: its text, how it is
// read, its size. Answers with `answer`.
struct ShownBox {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QSize size;
    bool seen = false;
};

class RecordingBoxes : public pryx::Prompts {
public:
    pryx::PromptAnswer ask(const pryx::PromptRequest &request) override
    {
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this, &poll] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            ShownBox shown;
            if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
                shown.text = label->text();
                shown.format = label->textFormat();
            }
            shown.size = box->size();
            shown.seen = true;
            boxes.append(shown);
            box->done(box->standardButtons().testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok);
        });
        poll.start();
        requests.append(request);
        return real.ask(request);
    }

    pryx::MessageBoxPrompts real;
    QVector<pryx::PromptRequest> requests;
    QVector<ShownBox> boxes;
};

} // namespace

class tst_HostileText : public QObject {
    Q_OBJECT
private slots:
    void tooltipShowsTheDescriptionLiterally_data();
    void tooltipShowsTheDescriptionLiterally();
    void promptsShowFileNamesLiterally_data();
    void promptsShowFileNamesLiterally();
    void clueTextsShowLiterally_data();
    void clueTextsShowLiterally();
};

void tst_HostileText::tooltipShowsTheDescriptionLiterally_data()
{
    QTest::addColumn<QString>("description");
    for (const QString &text : HostileTexts())
        QTest::newRow(qPrintable(text)) << text;
}

// Hovering a set's row shows its description as it stands in the file.
void tst_HostileText::tooltipShowsTheDescriptionLiterally()
{
    QFETCH(QString, description);
    FaultGame f;
    QVERIFY(FaultGame::writeBytes(f.setPath(QStringLiteral("Hostile.TQ2")),
                                  "[Round1]\r\nDescription=" + description.toUtf8() + "\r\n"));
    frmSelect &select = f.start();
    select.show();
    QListWidget *list = select.lstQuestions;
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Hostile.TQ2\t") + description);

    const QPoint at = list->visualItemRect(list->item(0)).center();
    QHelpEvent hover(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    const QString tip = QToolTip::text();
    QCOMPARE(Displayed(tip, Qt::AutoText), description);
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel")) {
            QVERIFY2(
                widget->sizeHint().height() < 400 && widget->sizeHint().width() < 2000,
                qPrintable(QStringLiteral("%1 x %2").arg(widget->sizeHint().width()).arg(widget->sizeHint().height())));
        }
    }
    QToolTip::hideText();
}

void tst_HostileText::promptsShowFileNamesLiterally_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    for (const char *command : {"import", "editor"}) {
        for (const QString &text : HostileTexts()) {
            if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\t')))
                continue; // no file name holds these
            QTest::addRow("%s: %s", command, qPrintable(text)) << command << text + QStringLiteral(".TQ2");
        }
    }
}

// The import's "replace?" question and the editor's "edit this set?"
// question name the file; the box shows the name as it is.
void tst_HostileText::promptsShowFileNamesLiterally()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    FaultGame f;
    RecordingBoxes boxes;
    f.game = std::make_unique<pryx::Navigator>(pryx::Services{&boxes, &f.clock, &f.sleeper, &f.random, &f.dialogs},
                                               f.folders.program);
    QVERIFY(FaultGame::writeBytes(f.setPath(name), "[Round1]\r\nDescription=Listed\r\n"));
    frmSelect &select = f.start(false);
    select.show();
    boxes.boxes.clear(); // the libraries that are not there
    boxes.requests.clear();
    if (command == QLatin1String("import")) {
        const QString source = f.folders.root.filePath(name);
        QVERIFY(FaultGame::writeBytes(source, "[Round1]\r\nDescription=New\r\n"));
        f.dialogs.pushChoice(source);
        select.ImportQuestionFile(QString());
    } else {
        QVERIFY(ClickSetEntry(select, name));
        select.cmdEditor_Click();
    }
    QCOMPARE(boxes.boxes.size(), 1);
    const ShownBox &box = boxes.boxes[0];
    QVERIFY(box.seen);
    QVERIFY2(boxes.requests[0].text.contains(name), qPrintable(boxes.requests[0].text));
    QCOMPARE(Displayed(box.text, box.format), boxes.requests[0].text);
    QVERIFY2(box.size.width() < 1600 && box.size.height() < 800,
             qPrintable(QStringLiteral("%1 x %2").arg(box.size.width()).arg(box.size.height())));
    if (auto *editor = f.game->existingEditor())
        editor->close();
}

void tst_HostileText::clueTextsShowLiterally_data()
{
    QTest::addColumn<QString>("title");
    for (const QString &text : HostileTexts())
        QTest::newRow(qPrintable(text)) << text;
}

// A category title shows as it stands on the TV's corner label and in the
// host console, which also shows the clue's texts.
void tst_HostileText::clueTextsShowLiterally()
{
    QFETCH(QString, title);
    FaultGame f;
    const QByteArray text = title.toUtf8();
    QVERIFY(FaultGame::writeBytes(f.setPath(QStringLiteral("Hostile.TQ2")),
                                  "[Round1]\r\nDescription=Hostile\r\nTimer=20\r\nCategory0=" + text +
                                      "\r\n[Round1Category0]\r\nAnswer0=" + text + "\r\nQuestion0=" + text +
                                      "\r\n[Final]\r\nCategory=F\r\nAnswer=A\r\nQuestion=Q\r\n"));
    f.start();
    QPointer<frmMain> board = f.startGame(QStringLiteral("Hostile"));
    QVERIFY(board);
    QTest::keyClick(board.data(), Qt::Key_F2); // the host console
    PressCell(board, 0);
    QVERIFY(board->vseTV->isVisible());
    // The label shows the title's panel caption, broken into lines where it was fitted.
    QCOMPARE(Displayed(board->lblCategory->text(), board->lblCategory->textFormat()).simplified(), title.simplified());
    QWidget *console = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("frmConsole") && widget->isVisible())
            console = widget;
    QVERIFY(console);
    for (const char *name : {"lblAnswer", "lblQuestion"}) {
        auto *label = console->findChild<QLabel *>(QString::fromLatin1(name));
        QVERIFY(label);
        QVERIFY2(Displayed(label->text(), label->textFormat()).endsWith(title), qPrintable(label->text()));
    }
    auto *clue = console->findChild<QLabel *>(QStringLiteral("lblClue"));
    QVERIFY(clue);
    QVERIFY2(Displayed(clue->text(), clue->textFormat()).contains(title), qPrintable(clue->text()));
}

QTEST_MAIN(tst_HostileText)
#include "tst_hostiletext.moc"

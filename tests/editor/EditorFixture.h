/*
 * Gives the editor tests a game that touches neither the user's folders nor a real dialog.
 * Constructing the fixture points the environment at a temporary home and only then creates the
 * Navigator, from which openEditor() takes the editor window. The static helpers act as the host's
 * keyboard, write and read small files, and build a set whose texts are all filled in.
 */
#pragma once
// A game with scripted prompts and dialogs, a temporary program folder and a
// temporary home whose documents folder the editor's commands find.
#include "app/Navigator.h"
#include "core/questionset/QuestionSet.h"
#include "editor/frmEditor.h"
#include "tests/support/ScriptedSeams.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace pryx::testing {

// The game is the last member, so it is destroyed first, while both temporary folders still exist.
class EditorFixture : public pryxtest::ScriptedSeams {
public:
    // No user-dirs.dirs is written, so Qt falls back to "Documents" under HOME. That is why this
    // folder is made by hand.
    EditorFixture()
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        QDir(home.path()).mkpath(QStringLiteral("Documents"));
        game = std::make_unique<Navigator>(services(), programFolder.path());
    }

    // Ends in "/", so a test can append a file name directly.
    QString documents() const { return home.filePath(QStringLiteral("Documents")) + QLatin1Char('/'); }

    // The file is set before the window is shown. An empty name opens the editor without a set
    // file.
    frmEditor &openEditor(const QString &fileToLoad = QString())
    {
        frmEditor &editor = game->Editor();
        editor.FileToLoad = fileToLoad;
        editor.show();
        return editor;
    }

    // Types as the host does: the field's text is replaced by what is typed.
    static void type(QLineEdit *field, const QString &text)
    {
        // Selecting all and pressing Backspace empties the field even when `text` is empty.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        for (QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(field, char(c.unicode()));
                continue;
            }
            // Characters beyond ASCII arrive as text without a key code.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(field, &press);
        }
    }

    // Delivers the event straight to the field, so no other widget has to take the focus.
    static void leave(QWidget *field, Qt::FocusReason reason = Qt::TabFocusReason)
    {
        QFocusEvent event(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(field, &event);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened reads like an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    // A picture file of our own: one colour, `size` pixels.
    static bool writePicture(const QString &path, const QSize &size = QSize(64, 48), const QColor &colour = Qt::red,
                             const char *format = "PNG")
    {
        // Unlike writeFile(), this makes the missing folders itself.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image.save(path, format);
    }

    // A set with every text written: `rounds` rounds of `categories` categories.
    static QuestionSet completeSet(int rounds = 1, int categories = 1)
    {
        // Texts are filled in beyond the counts given, in the final too. The numbers start at one:
        // r = 0, c = 0, j = 1 gives "Clue 1.1.2".
        QuestionSet set;
        set.Description = QStringLiteral("Complete");
        set.RoundCount = int16_t(rounds);
        set.CategoryCount = {int16_t(categories), int16_t(categories)};
        for (size_t r = 0; r < set.Categories.size(); ++r) {
            for (size_t c = 0; c < 6; ++c) {
                CategoryEntry &entry = set.Categories[r][c];
                entry.Title = QStringLiteral("Title %1.%2").arg(r + 1).arg(c + 1);
                for (size_t j = 0; j < 5; ++j) {
                    entry.Answers[j] = QStringLiteral("Clue %1.%2.%3").arg(r + 1).arg(c + 1).arg(j + 1);
                    entry.Questions[j] = QStringLiteral("Reply %1.%2.%3").arg(r + 1).arg(c + 1).arg(j + 1);
                }
            }
        }
        return set;
    }

    // Boxes shown with this title.
    QVector<PromptRequest> promptsTitled(const QString &title) const
    {
        QVector<PromptRequest> found;
        for (const PromptRequest &request : prompts.shown)
            if (request.title == title)
                found.append(request);
        return found;
    }

    QTemporaryDir home;
    QTemporaryDir programFolder;
    std::unique_ptr<Navigator> game;
};

} // namespace pryx::testing
